/*
 * Keeps the main window's state in QSettings. TRememberedWindow reads and writes the folder, page,
 * operation, sort order and geometry under fixed keys, and Read leaves a value empty when the
 * stored one is unfit. The page-field functions store each text field, spin box and radio button
 * lying directly on an operation page, plus the new-extension text, in a "fields" group keyed by
 * object name.
 */
#include "ui/WindowSettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>

QString SettingsOrganization()
{
    return QStringLiteral("Ralvinor");
}

QString SettingsApplication()
{
    return QStringLiteral("ralvinor");
}

TRememberedWindow TRememberedWindow::Read(QSettings& settings)
{
    using enum TRenameOperation::TCode;
    TRememberedWindow out;
    out.Folder = settings.value(QStringLiteral("folder")).toString();
    // -1 when nothing is stored, the same as the field's default.
    out.Page = settings.value(QStringLiteral("page"), -1).toInt();
    const uint code = settings.value(QStringLiteral("operation"), 0u).toUInt();
    // A stored code outside opBaseNameUpper..opInsert, or equal to 4 or 5, leaves Operation empty.
    if (code >= opBaseNameUpper && code <= opInsert && code != 4 && code != 5)
        out.Operation = TRenameOperation::TCode(code);
    // An unknown or missing key name leaves Order empty, and the descending flag is then not used.
    const std::optional<TSortKey> key = SortKeyFromName(settings.value(QStringLiteral("sort/key")).toString());
    if (key)
        out.Order = TSortOrder{*key, settings.value(QStringLiteral("sort/descending")).toBool()};
    out.Size = settings.value(QStringLiteral("window/size")).toSize();
    out.Maximized = settings.value(QStringLiteral("window/maximized")).toBool();
    out.Splitter = settings.value(QStringLiteral("window/splitter")).toByteArray();
    return out;
}

void TRememberedWindow::Write(QSettings& settings) const
{
    settings.setValue(QStringLiteral("folder"), Folder);
    settings.setValue(QStringLiteral("page"), Page);
    // Empty optionals are written as a value-initialized code and a default TSortOrder. The next
    // Read treats those like any other stored value.
    settings.setValue(QStringLiteral("operation"), uint(Operation.value_or(TRenameOperation::TCode{})));
    const TSortOrder order = Order.value_or(TSortOrder());
    settings.setValue(QStringLiteral("sort/key"), SortKeyName(order.Key));
    settings.setValue(QStringLiteral("sort/descending"), order.Descending);
    settings.setValue(QStringLiteral("window/size"), Size);
    settings.setValue(QStringLiteral("window/maximized"), Maximized);
    settings.setValue(QStringLiteral("window/splitter"), Splitter);
}

namespace {

// The controls of the operation pages that are remembered, by their names.
template <typename T>
QList<T*> PageControls(const QTabWidget* pages)
{
    QList<T*> out;
    // Only direct children of each page are collected, so a control inside a child widget of a
    // page, such as a group box, is neither saved nor restored.
    for (int i = 0; i < pages->count(); ++i)
        out += pages->widget(i)->findChildren<T*>(QString(), Qt::FindDirectChildrenOnly);
    return out;
}

} // namespace

void WritePageFields(QSettings& settings, const QTabWidget* pages, const QComboBox* newExt)
{
    settings.beginGroup(QStringLiteral("fields"));
    // Controls sharing an object name share one key, and the value written last is kept.
    for (const QLineEdit* edit : PageControls<QLineEdit>(pages))
        settings.setValue(edit->objectName(), edit->text());
    for (const QSpinBox* spin : PageControls<QSpinBox>(pages))
        settings.setValue(spin->objectName(), spin->value());
    for (const QRadioButton* radio : PageControls<QRadioButton>(pages))
        settings.setValue(radio->objectName(), radio->isChecked());
    settings.setValue(newExt->objectName(), newExt->currentText());
    settings.endGroup();
}

void ReadPageFields(QSettings& settings, QTabWidget* pages, QComboBox* newExt)
{
    settings.beginGroup(QStringLiteral("fields"));
    for (QLineEdit* edit : PageControls<QLineEdit>(pages)) {
        // Only keys that are present are applied, so a control with no stored value keeps its
        // current one.
        if (settings.contains(edit->objectName()))
            edit->setText(settings.value(edit->objectName()).toString());
    }
    for (QSpinBox* spin : PageControls<QSpinBox>(pages)) {
        if (settings.contains(spin->objectName()))
            spin->setValue(settings.value(spin->objectName()).toInt());
    }
    // The extension is restored as edit text rather than by choosing one of the combo's items.
    if (settings.contains(newExt->objectName()))
        newExt->setEditText(settings.value(newExt->objectName()).toString());
    for (QRadioButton* radio : PageControls<QRadioButton>(pages)) {
        // A radio button stored as false, or not stored, is left alone. Checking the stored one
        // unchecks its auto-exclusive siblings.
        if (settings.value(radio->objectName()).toBool())
            radio->setChecked(true);
    }
    settings.endGroup();
}
