/*
 * Builds the about dialog on a skinned form. The constructor places buttons and labels at fixed
 * points in the skin's client area. InitLabels then fills each label with a translated caption
 * followed by a product value and sizes it to that text. The close button's click runs through
 * Guarded, so an exception from it is shown in a box instead of passing into Qt.
 */
#include "ui/Aboutformfm.h"

#include "ui/Application.h"
#include "ui/LinkLabel.h"
#include "ui/Placement.h"
#include "ui/ProductInfo.h"
#include "ui/SkinForm.h"
#include "ui/Skinctrldm.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

TAboutForm::TAboutForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QCoreApplication::translate("Aboutformfm", "关于"));
    setFont(TSkinCtrlModule::FormFont());
    // The caption gets a close button only: no icon, so no system menu, and no minimise or
    // maximise button.
    bsBusinessSkinForm1 = new TSkinForm(this, {{.Icon = false, .MinButton = false, .MaxButton = false}, false});
    QWidget* client = bsBusinessSkinForm1->Client;

    btnClose = Place<QPushButton>(client, "btnClose", 208, 184);
    btnClose->resize(75, 25);
    btnClose->setText(QCoreApplication::translate("Aboutformfm", "关闭"));
    lblGoSite = Place<TLinkLabel>(client, "lblGoSite", 16, 176);
    lblGoSite->resize(84, 14);
    lblGoSite->setText(QCoreApplication::translate("Aboutformfm", "访问官方网站"));
    lblGoMail = Place<TLinkLabel>(client, "lblGoMail", 16, 200);
    lblGoMail->resize(84, 14);
    lblGoMail->setText(QCoreApplication::translate("Aboutformfm", "发送电子邮件"));
    lblName = Place<QLabel>(client, "lblName", 16, 16);
    lblCopyright = Place<QLabel>(client, "lblCopyright", 16, 40);
    lblLicense = Place<QLabel>(client, "lblLicense", 16, 68);
    lblUpdateDate = Place<QLabel>(client, "lblUpdateDate", 16, 96);
    lblSite = Place<QLabel>(client, "lblSite", 16, 120);
    lblMail = Place<QLabel>(client, "lblMail", 16, 144);
    // Plain text, so a product value holding markup characters shows as written instead of being
    // read as rich text.
    for (QLabel* label : {lblName, lblCopyright, lblLicense, lblUpdateDate, lblSite, lblMail})
        label->setTextFormat(Qt::PlainText);

    InitLabels();
    // 309 by 230 holds the lowest and rightmost pieces: the close button spans x 208 to 283 and y
    // 184 to 209, and the mail link ends at y 214.
    bsBusinessSkinForm1->SetClientSize(QSize(309, 230));

    connect(btnClose, &QPushButton::clicked, this, Guarded([this] { btnCloseClick(btnClose); }));
}

void TAboutForm::InitLabels()
{
    // Only the caption goes through translate; the version, date, site and address are appended
    // afterwards, so the catalogue holds the captions alone.
    lblName->setText(QCoreApplication::translate("Aboutformfm", "Ralvinor：") + VersionText);
    lblCopyright->setText(QCoreApplication::translate("Aboutformfm", "版权所有 (C) 2011 Ralvinor 软件工作室"));
    lblLicense->setText(QCoreApplication::translate("Aboutformfm", "授权方式：免费软件"));
    lblUpdateDate->setText(QCoreApplication::translate("Aboutformfm", "更新日期：") + ReleaseDate);
    lblSite->setText(QCoreApplication::translate("Aboutformfm", "官方网站：") + SiteRoot);
    lblMail->setText(QCoreApplication::translate("Aboutformfm", "电子邮箱：") + MailAddress);
    // The labels were placed with no size, so each takes the size of its new text here.
    for (QLabel* label : {lblName, lblCopyright, lblLicense, lblUpdateDate, lblSite, lblMail})
        label->adjustSize();
    lblGoSite->URL = SiteRoot;
    // The mail link opens MailtoUrl, while the label above shows MailAddress.
    lblGoMail->URL = MailtoUrl;
}

void TAboutForm::btnCloseClick(QObject*)
{
    close();
}
