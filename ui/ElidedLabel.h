#pragma once

#include <QLabel>

// A one-line label that gives way: when the room is short its text is cut
// with "…" and the whole text becomes its tooltip, instead of the label
// pushing the panes beside it aside.
class TElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit TElidedLabel(QWidget* parent = nullptr);

    // Whether the text is cut at the label's present width.
    bool IsElided() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
