#pragma once

#include <QTableView>

// The file list's view: a one-line hint over the empty list, and columns
// that share the room the window gives them beyond the layout's own size,
// the preview column taking the larger part, until the user sets a
// column's width by hand.
class TFileListView : public QTableView {
    Q_OBJECT
public:
    // The layout's width of each column.
    static constexpr int ColumnWidth = 260;

    explicit TFileListView(QWidget* parent = nullptr);

    // Painted over the view while it has no rows; "" for none.
    void SetHint(const QString& hint);
    QString Hint() const { return FHint; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString FHint;
    bool FHeaderPressed = false;   // a resize now is the user's
    bool FUserWidths = false;

    void FitColumns();
};
