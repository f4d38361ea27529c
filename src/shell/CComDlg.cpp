/*
 * Dialog for a serial (COM) connection, with a drop-down list of ports, baud and time-out edits,
 * and Connect and Disconnect buttons. The port list, the stored time-out and the starting baud
 * text come from the ComConnection passed in. That object also keeps the selection and does the
 * connecting; the dialog only shows the outcome. The Notices callbacks tell the owner when a
 * connect was tried and when a disconnect happened, and either one closes the dialog. A refused
 * input keeps the dialog open, with the faulty edit selected.
 */
#include "shell/CComDlg.h"

#include "controls/CDropButton.h"
#include "controls/CDropList.h"
#include "controls/CGdipButton.h"
#include "controls/CMyEdit.h"
#include "controls/DropItemData.h"
#include "controls/LanguageRelabel.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "device/files/LanguageFile.h"
#include "shell/ButtonFit.h"
#include "shell/DialogUnits.h"
#include "shell/MessageBoxes.h"
#include "shell/PaintBitmapBackground.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace slate {

CComDlg::CComDlg(ComConnection &connection, Notices notices, QWidget *owner)
    : QDialog(owner), m_connection(connection), m_notices(std::move(notices))
{
    setWindowTitle(QStringLiteral("COM Connect"));
    setFixedSize(DluX(224), DluY(141));
    // The window and text colours come from the skin, converted through ColorFromRef.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColorFromRef(skin::kBackground));
    pal.setColor(QPalette::WindowText, ColorFromRef(skin::kText));
    setPalette(pal);

    struct Label {
        int id;
        const char *text;
        QRect rect;
    };
    // The labels start in English and are relabelled by ApplyLangToDialog at the end of the
    // constructor.
    for (const Label &l : {Label{kLabelPort, "Port", DluRect(45, 15, 43, 13)},
                           Label{kLabelBaud, "Baud Rate", DluRect(45, 46, 43, 13)},
                           Label{kLabelTimeout, "Time Out", DluRect(45, 73, 43, 13)}}) {
        auto *label = new QLabel(QString::fromLatin1(l.text), this);
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(l.rect);
        bindControl(l.id, label);
    }
    m_editBaud = new CMyEdit(this);
    m_editBaud->setGeometry(DluRect(106, 44, 40, 14));
    m_editTimeout = new CMyEdit(this);
    m_editTimeout->setGeometry(DluRect(106, 71, 40, 14));
    for (CMyEdit *edit : {m_editBaud, m_editTimeout})
        edit->setAlignment(Qt::AlignCenter);
    bindControl(kEditBaud, m_editBaud);
    bindControl(kEditTimeout, m_editTimeout);

    m_pPortList = new CDropButton(this);
    // This rectangle is given as plain coordinates, not converted from dialog units like the
    // labels and edits.
    m_pPortList->Create(QStringLiteral("N/A"), QRect(QPoint(156, 20), QPoint(239, 40)), this, kPortList);
    m_pPortList->List()->SetBkColor(skin::kBackground);
    m_pPortList->List()->SetHighlightBrush();
    InitPortList();
    // A choice in the list moves the connection's selection at once, not only when Connect is
    // pressed.
    connect(m_pPortList, &CDropButton::dropListSelect, this,
            [this](int, int index) { m_connection.Select(index); });

    SetupButtons();
    ApplyLangToDialog(this, *this, kDialogId);
    // This runs after relabelling, so each button is sized for its caption in the current
    // language.
    for (CGdipButton *button : {m_btnConnect, m_btnDisconnect})
        button->setGeometry(FittedButtonRect(*button, button->geometry()));
}

void CComDlg::InitPortList()
{
    // Load is called before Ports, Selection and StoredTimeout are read below.
    m_connection.Load();
    CDropList *list = m_pPortList->List();
    const auto &ports = m_connection.Ports();
    for (const platform::SerialPortEntry &port : ports) {
        const int index = list->AddItem(port.name);
        // The list index of each item matches its index in Ports, which is what Select takes; the
        // port's number is kept as the item data.
        list->SetItemData(index, std::uint32_t(port.number));
    }
    // With no ports, the list keeps its N/A caption and no selection is set.
    if (!ports.isEmpty())
        m_pPortList->SetCurSel(m_connection.Selection());
    m_editTimeout->setText(m_connection.StoredTimeout());
    m_editBaud->setText(ComConnection::InitialBaudText());
}

void CComDlg::SetupButtons()
{
    const QFont font = SkinFont(15, QFont::Bold);
    m_btnConnect = new CGdipButton(this);
    // Both on one line (the template had them one unit apart).
    m_btnConnect->Create(QStringLiteral("Connect"), QRect(QPoint(DluX(44), DluY(106)), QSize(80, 32)), this,
                         kButtonConnect);
    m_btnDisconnect = new CGdipButton(this);
    m_btnDisconnect->Create(QStringLiteral("Disconnect"), QRect(QPoint(DluX(131), DluY(106)), QSize(80, 32)),
                            this, kButtonDisconnect);
    for (CGdipButton *button : {m_btnConnect, m_btnDisconnect}) {
        button->LoadStdImage(162);
        button->LoadAltImage(162);
        button->SetCaptionFont(font);
        button->SetCaptionColor(skin::kText);
    }
    bindControl(kButtonConnect, m_btnConnect);
    bindControl(kButtonDisconnect, m_btnDisconnect);
    connect(m_btnConnect, &QAbstractButton::clicked, this, &CComDlg::OnConnect);
    connect(m_btnDisconnect, &QAbstractButton::clicked, this, &CComDlg::OnDisconnect);
}

void CComDlg::OnConnect()
{
    // A negative selection means no port is chosen, and nothing happens.
    const int sel = m_pPortList->GetCurSel();
    if (sel < 0)
        return;
    // Connect works on the connection's selection, so the list's current choice is set on it
    // first.
    m_connection.Select(sel);
    const ComConnection::Outcome outcome = m_connection.Connect(m_editBaud->text(), m_editTimeout->text());
    // Input refusals return early and keep the dialog open. Opened and OpenFailed both go on to
    // the settings check, the notice and closing.
    switch (outcome) {
    case ComConnection::Outcome::NothingSelected:
        return;
    case ComConnection::Outcome::BadBaud:
        refuseInput(m_editBaud, LoadLangString(u"IDS_COM_BAD_BAUD"));
        return;
    case ComConnection::Outcome::TimeoutTooLong:
        // The message's %1 is filled with ComConnection::kTimeoutChars.
        refuseInput(m_editTimeout, LoadLangString(u"IDS_COM_TIMEOUT_TOO_LONG").arg(ComConnection::kTimeoutChars));
        return;
    case ComConnection::Outcome::Opened:
    case ComConnection::Outcome::OpenFailed:
        break;
    }
    // This is only a warning: the outcome is still reported and the dialog still closes.
    if (!m_connection.SettingsSaved())
        ShowMessage(this, SettingsNotSavedText(), LoadLangString(u"IDS_TIPS"), QMessageBox::Ok, QMessageBox::Warning);
    if (m_notices.connected)
        m_notices.connected(outcome == ComConnection::Outcome::Opened);
    accept();
}

void CComDlg::refuseInput(CMyEdit *edit, const QString &message)
{
    ShowMessage(this, message, LoadLangString(u"IDS_TIPS"), QMessageBox::Ok, QMessageBox::Warning);
    // Focus and a full selection go back to the refused edit, so the operator can retype at once.
    edit->setFocus();
    edit->selectAll();
}

void CComDlg::OnDisconnect()
{
    // The disconnect happens without a question, is announced, and the dialog closes as rejected.
    m_connection.Disconnect();
    if (m_notices.disconnected)
        m_notices.disconnected();
    reject();
}

void CComDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintBitmapBackground(this, painter);
}

void CComDlg::keyPressEvent(QKeyEvent *event)
{
    // Enter closes as OK and Escape as Cancel, neither connecting nor storing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    // Escape and every other key take QDialog's own handling.
    QDialog::keyPressEvent(event);
}

} // namespace slate
