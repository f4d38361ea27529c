/*
 * Builds the network connection dialog as a view over NetworkDialogModel. The constructor creates
 * the groups, labels, edits, buttons and result list and fills them from what the model already
 * holds. It then follows the model's signals for found addresses, cleared results, search state,
 * connection and the processor's reply. Choosing a host address clears the results and starts a
 * search. Connect sends the typed destination with the matching host address. The three
 * address-change buttons must pass the login rule before a configuration is sent.
 */
#include "shell/CNetWorkDlg.h"
#include "shell/DialogUnits.h"
#include "shell/ButtonFit.h"

#include "controls/CDropButton.h"
#include "controls/CDropList.h"
#include "controls/CGdipButton.h"
#include "controls/CListCtrlCl.h"
#include "controls/CMyEdit.h"
#include "controls/CSxGroupBox.h"
#include "controls/LanguageRelabel.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "device/files/LanguageFile.h"
#include "device/files/PathText.h"
#include "device/files/SettingsFile.h"
#include "shell/LocalAddresses.h"
#include "shell/MessageBoxes.h"
#include "shell/NetworkConfig.h"

#include <QKeyEvent>
#include <QLabel>

namespace slate {

namespace {

QString IncorrectIpText()
{
    return ByLanguage(QStringLiteral("Input Correct Ip"), QStringLiteral("请输入正确的IP"),
                      QStringLiteral("Введите правильный IP-адрес"));
}

} // namespace

CNetWorkDlg::CNetWorkDlg(NetworkDialogModel &model, LoginRule ensureLogin, QWidget *parent)
    : QDialog(parent), m_model(model), m_ensureLogin(std::move(ensureLogin)), m_addressSource(HostIpv4Addresses)
{
    setWindowTitle(QStringLiteral("Network Connection"));
    setFixedSize(DluRect(0, 0, 417, 202).size());
    ApplySkinPalette(this);
    setAutoFillBackground(true);

    const QFont groupFont = SkinPointFont(10, QFont::Normal, kArialFamily);
    auto addGroup = [&](int id, const QString &title, const QRect &rect) {
        auto *group = new CSxGroupBox(this);
        group->setGeometry(rect);
        group->setText(title);
        group->SetFont(groupFont);
        group->SetTextColor(skin::kText);
        group->SetBorderColor(skin::kFrame, skin::kFrame);
        // Lowered so the group frames stay beneath the controls placed inside them.
        group->lower();
        bindControl(id, group);
    };
    addGroup(kGroupConnection, QStringLiteral("Connection"), DluRect(2, 0, 190, 44));
    addGroup(kGroupSearch, QStringLiteral("Refreh And Select Local IP To Search Dest."), DluRect(2, 46, 190, 32));
    addGroup(kGroupChange, QStringLiteral("Change Nework "), DluRect(205, 0, 210, 199));

    addLabel(kLabelDestIp, QStringLiteral(" Desitination Ip"), DluRect(9, 10, 66, 12));
    addEdit(kEditDestIp, DluRect(82, 8, 61, 13));
    // Three buttons take 80 x 32 pixels at their template place.
    auto wide = [](QRect r) { return QRect(r.topLeft(), QSize(80, 32)); };
    addButton(kButtonConnect, QStringLiteral("Connect"), wide(DluRect(19, 24, 50, 14)));
    addButton(kButtonDisconnect, QStringLiteral("Disconnect"), wide(DluRect(123, 24, 50, 14)));
    addLabel(kLabelLocalIp, QStringLiteral("Local Ip"), DluRect(10, 60, 46, 12));
    addButton(kButtonRefresh, QStringLiteral("Refresh"), wide(DluRect(123, 57, 46, 14)));

    m_list = new CListCtrlCl(this);
    // Clipped to the dialog, because the template reaches 203 dialog units down against a 202-unit
    // dialog height.
    m_list->setGeometry(DluRect(0, 105, 193, 98).intersected(rect()));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->SetBkColor(skin::kFace);
    m_list->SetHeaderBkColor(83, 83, 83, 6);
    m_list->SetHeaderTextColor(skin::kText);
    m_list->SetTextColor(skin::kText);
    // The headers start from m_headerTexts' English defaults; ApplyLanguage at the end of the
    // constructor replaces them.
    m_list->InsertColumn(0, m_headerTexts[0], CListCtrlCl::LVCFMT_LEFT, 80);
    m_list->InsertColumn(1, m_headerTexts[1], CListCtrlCl::LVCFMT_LEFT, 200);
    bindControl(kResultList, m_list);
    // The clicked cell is not used; OnListDblClk reads the list's selection mark instead.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int, int) { OnListDblClk(); });

    addLabel(kLabelIp, QStringLiteral("Ip:"), DluRect(219, 17, 50, 8), Qt::AlignRight);
    addLabel(kLabelMask, QStringLiteral("Mask:"), DluRect(219, 38, 50, 8), Qt::AlignRight);
    addLabel(kLabelGateway, QStringLiteral("Gateway:"), DluRect(219, 60, 50, 8), Qt::AlignRight);
    for (auto [id, r] : {std::pair{int(kEditIp), DluRect(304, 15, 80, 14)}, std::pair{int(kEditMask), DluRect(304, 37, 80, 14)},
                         std::pair{int(kEditGateway), DluRect(304, 60, 80, 14)}})
        addEdit(id, r)->setAlignment(Qt::AlignCenter);
    m_macLabel = addLabel(kLabelMac, QStringLiteral("MAC:"), DluRect(213, 110, 190, 19));
    addButton(kButtonSetIp, QStringLiteral("Set Ip "), DluRect(247, 148, 62, 18));
    addButton(kButtonResetIp, QStringLiteral("Reset Ip"), DluRect(328, 148, 62, 18));
    addButton(kButtonResetMac, QStringLiteral("Reset MAC "), DluRect(247, 173, 143, 18));

    connect(controlAs<CGdipButton>(kButtonRefresh), &QAbstractButton::clicked, this, [this] { RefreshLocalIps(); });
    connect(controlAs<CGdipButton>(kButtonConnect), &QAbstractButton::clicked, this, [this] { OnConnect(); });
    connect(controlAs<CGdipButton>(kButtonDisconnect), &QAbstractButton::clicked, this, [this] { OnDisconnect(); });
    connect(controlAs<CGdipButton>(kButtonSetIp), &QAbstractButton::clicked, this, [this] { OnSetIp(); });
    connect(controlAs<CGdipButton>(kButtonResetIp), &QAbstractButton::clicked, this, [this] { OnResetIp(); });
    connect(controlAs<CGdipButton>(kButtonResetMac), &QAbstractButton::clicked, this, [this] { OnResetMac(); });

    // ShowModel draws the state the model already holds, since the model can run before the dialog
    // exists. The signals connected after it carry only later changes.
    ShowModel();
    connect(&m_model, &NetworkDialogModel::foundAdded, this, &CNetWorkDlg::AppendFoundRow);
    connect(&m_model, &NetworkDialogModel::resultsCleared, this, [this] { m_list->DeleteAllItems(); });
    // The whole dialog is disabled during a search, so its controls take no input until the search
    // ends.
    connect(&m_model, &NetworkDialogModel::searchingChanged, this, [this](bool searching) { setEnabled(!searching); });
    connect(&m_model, &NetworkDialogModel::nothingFound, this, [this] {
        ShowMessage(this, LoadLangString(u"IDS_NET_NOTHING_FOUND"), LoadLangString(u"IDS_TIPS"), QMessageBox::Ok,
                    QMessageBox::Information);
    });
    connect(&m_model, &NetworkDialogModel::connected, this, &CNetWorkDlg::OnConnected);
    connect(&m_model, &NetworkDialogModel::disconnected, this, &CNetWorkDlg::HideIfVisible);
    connect(&m_model, &NetworkDialogModel::deviceReplyChanged, this, &CNetWorkDlg::ShowReply);
    // Fills the host address list, creating it on this first call. ApplyLanguage then relabels the
    // controls and refits the buttons.
    RefreshLocalIps();
    ApplyLanguage();
}

CNetWorkDlg::~CNetWorkDlg() = default;

void CNetWorkDlg::ShowModel()
{
    SetControlText(control(kEditDestIp), m_model.DestIp());
    const QStringList &found = m_model.FoundIps();
    for (int i = 0; i < found.size(); ++i)
        AppendFoundRow(i, found[i]);
    ShowReply();
    setEnabled(!m_model.IsSearching());
}

void CNetWorkDlg::AppendFoundRow(int index, const QString &ip)
{
    // Rows are numbered from 1: the address at index 0 goes in a row labelled 1, with its IP in
    // column 1.
    m_list->InsertItem(index, QString::number(index + 1));
    m_list->SetItemText(index, 1, ip);
}

void CNetWorkDlg::ShowReply()
{
    const std::optional<NetworkConfigReply> &reply = m_model.DeviceReply();
    // With no reply yet, the address edits and the MAC label keep their current texts.
    if (!reply)
        return;
    SetControlText(control(kEditIp), reply->ip);
    SetControlText(control(kEditMask), reply->mask);
    SetControlText(control(kEditGateway), reply->gateway);
    m_macLabel->setText(reply->macText);
}

void CNetWorkDlg::OnConnected(const QString &ip)
{
    // The destination edit shows the address actually connected before the dialog hides.
    SetControlText(control(kEditDestIp), ip);
    HideIfVisible();
}

CMyEdit *CNetWorkDlg::addEdit(int id, const QRect &rect)
{
    auto *edit = new CMyEdit(this);
    edit->setGeometry(rect);
    bindControl(id, edit);
    return edit;
}

QLabel *CNetWorkDlg::addLabel(int id, const QString &text, const QRect &rect, Qt::Alignment align)
{
    auto *label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(align | Qt::AlignVCenter);
    label->setGeometry(rect);
    bindControl(id, label);
    return label;
}

CGdipButton *CNetWorkDlg::addButton(int id, const QString &text, const QRect &rect)
{
    auto *button = new CGdipButton(this);
    button->Create(text, rect, this, id);
    button->LoadStdImage(162);
    button->LoadAltImage(162);
    button->SetCaptionFont(SkinFont(15, QFont::Bold, kArialFamily));
    button->SetCaptionColor(skin::kText); // the default is nearly black on the dark face
    bindControl(id, button);
    // The template rectangle is kept so ApplyLanguage can refit the button to a translated
    // caption.
    m_buttonRects[id] = rect;
    return button;
}

void CNetWorkDlg::keyPressEvent(QKeyEvent *event)
{
    // Escape, Return and Enter are swallowed, so none of them closes the dialog or presses a
    // default button; other keys go to QDialog.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------- texts and addresses

void CNetWorkDlg::ApplyLanguage()
{
    ApplyLangToDialog(this, *this, kDialogId);
    const QString language = GetCurLanguage();
    // A language other than these three keeps the header texts already set.
    if (language == QLatin1String("English"))
        m_headerTexts = {QStringLiteral("NO."), QStringLiteral("IP Address")};
    else if (language == QLatin1String("Chinese"))
        m_headerTexts = {QStringLiteral("序号"), QStringLiteral("IP 地址")};
    else if (language == QLatin1String("Russian"))
        m_headerTexts = {QStringLiteral("№"), QStringLiteral("IP-адрес")};
    m_list->SetColumnHeading(0, m_headerTexts[0]);
    m_list->SetColumnHeading(1, m_headerTexts[1]);
    // Each button is refitted from its template rectangle rather than its current size, so
    // repeated relabels do not keep growing it.
    for (const auto &[id, rect] : m_buttonRects)
        control(id)->setGeometry(FittedButtonRect(*controlAs<CGdipButton>(id), rect));
}

void CNetWorkDlg::RefreshLocalIps()
{
    // The drop list is built on the first refresh only. It is placed just right of the Local Ip
    // label at 100 by 20 pixels and reports choices through OnDropListSelect.
    if (!m_pLocalIpList) {
        const QRect label = control(kLabelLocalIp)->geometry();
        m_pLocalIpList = new CDropButton(this);
        m_pLocalIpList->Create(QStringLiteral("N/A"), QRect(label.right() + 1, label.top(), 100, 20), this,
                               kLocalIpList);
        m_pLocalIpList->List()->SetBkColor(skin::kBackground);
        m_pLocalIpList->List()->SetHighlightBrush();
        connect(m_pLocalIpList, &CDropButton::dropListSelect, this,
                [this](int id, int index) { OnDropListSelect(id, index); });
    }
    m_pLocalIpList->List()->ResetContent();
    // The kept addresses mirror the list's items index for index, which SelectLocalAddressFor
    // relies on when it selects by index.
    m_localAddresses.clear();
    for (const LocalAddress &address : m_addressSource ? m_addressSource() : std::vector<LocalAddress>())
        if (!address.ip.isEmpty() && !address.ip.startsWith(QLatin1Char('0'))) {
            m_localAddresses.push_back(address);
            m_pLocalIpList->List()->AddItem(address.ip);
        }
    // Choosing this way starts no search.
    if (m_pLocalIpList->List()->GetCount() > 0)
        m_pLocalIpList->SetCurSel(0);
    else
        m_pLocalIpList->setText(QStringLiteral("N/A"));
    // Afterwards, the host address on the current destination's network is chosen, if one matches.
    SelectLocalAddressFor(qobject_cast<QLineEdit *>(control(kEditDestIp))->text());
}

void CNetWorkDlg::SelectLocalAddressFor(const QString &processor)
{
    // A negative index means no listed host address fits the processor's address, and the current
    // choice stays.
    const int index = LocalAddressFor(m_localAddresses, processor);
    if (m_pLocalIpList && index >= 0)
        m_pLocalIpList->SetCurSel(index);
}

QString CNetWorkDlg::HostAddress() const
{
    // Before the drop list exists there is no host address, so an empty string is returned.
    return m_pLocalIpList ? m_pLocalIpList->text() : QString();
}

// ---------------------------------------------------------------- search

bool CNetWorkDlg::EnsureLogin()
{
    // With no rule set, no login is needed.
    return !m_ensureLogin || m_ensureLogin();
}

void CNetWorkDlg::OnDropListSelect(int controlId, int)
{
    // Only the host address list starts a search. The chosen index is not read; the search uses
    // the text the list shows.
    if (controlId != kLocalIpList)
        return;
    ClearResults();
    SearchDevices();
}

void CNetWorkDlg::SearchDevices()
{
    // Only a missing command channel is reported here.
    if (m_model.StartSearch(HostAddress()) == NetworkConnection::SearchStart::NoChannel)
        ShowNoChannel();
}

bool CNetWorkDlg::IsSearching() const
{
    return m_model.IsSearching();
}

void CNetWorkDlg::ShowNoChannel()
{
    ShowMessage(this, LoadLangString(u"IDS_NET_NO_CHANNEL"), LoadLangString(u"IDS_TIPS"), QMessageBox::Ok,
                QMessageBox::Warning);
}

void CNetWorkDlg::OnListDblClk()
{
    const int row = m_list->GetSelectionMark();
    // A negative mark means no row is selected, and nothing happens.
    if (row < 0)
        return;
    const QString text = ByLanguage(QStringLiteral("Select This IP？ "), QStringLiteral("是否选取此IP？ "),
                                    QStringLiteral("Выбрать этот IP-адрес?"));
    const QString caption = ByLanguage(QStringLiteral("Tips"), QStringLiteral("提示"), QStringLiteral("Подсказка"));
    if (ShowMessage(this, text, caption, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok) {
        // On OK the row's address becomes the destination and the host address on its network is
        // chosen; nothing connects yet.
        SetControlText(control(kEditDestIp), m_list->GetItemText(row, 1));
        SelectLocalAddressFor(m_list->GetItemText(row, 1));
    }
}

// ---------------------------------------------------------------- connect and disconnect

void CNetWorkDlg::OnConnect()
{
    const QString typed = qobject_cast<QLineEdit *>(control(kEditDestIp))->text().trimmed();
    // The address on the processor's network, whatever the list showed.
    SelectLocalAddressFor(typed);
    // A wrong address or a missing channel is reported here. On Connected the dialog only warns if
    // the address could not be saved; hiding comes from the model's connected signal through
    // OnConnected.
    switch (m_model.Connect(HostAddress(), typed)) {
    case NetworkConnection::Outcome::WrongAddress:
        ShowMessage(this, IncorrectIpText(), QString());
        return;
    case NetworkConnection::Outcome::NoChannel:
        ShowNoChannel();
        return;
    case NetworkConnection::Outcome::Connected:
        if (!m_model.AddressSaved())
            ShowMessage(this, SettingsNotSavedText(), LoadLangString(u"IDS_TIPS"), QMessageBox::Ok,
                        QMessageBox::Warning);
        return;
    }
}

void CNetWorkDlg::OnDisconnect()
{
    m_model.Disconnect();
}

void CNetWorkDlg::HideIfVisible()
{
    if (isVisible())
        QMetaObject::invokeMethod(this, [this] { hide(); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- the processor's address

bool CNetWorkDlg::CheckAddress(const QString &text)
{
    if (IsValidIPText(text))
        return true;
    // The operator is told the address is wrong, and false stops the caller.
    ShowMessage(this, IncorrectIpText(), QString());
    return false;
}

void CNetWorkDlg::OnSetIp()
{
    // Every address change must first pass the login rule; if it refuses, nothing is sent.
    if (!EnsureLogin())
        return;
    auto text = [this](int id) { return qobject_cast<QLineEdit *>(control(id))->text().trimmed(); };
    const QString ip = text(kEditIp);
    const QString mask = text(kEditMask);
    const QString gateway = text(kEditGateway);
    // Nothing reaches the processor unless all three are addresses.
    if (!CheckAddress(ip) || !CheckAddress(mask) || !CheckAddress(gateway))
        return;
    // Each text has passed CheckAddress above before it is parsed here.
    m_model.SendNetworkConfig(SetAddressParams(*ParseIpv4(ip), *ParseIpv4(mask), *ParseIpv4(gateway)));
}

void CNetWorkDlg::OnResetIp()
{
    if (!EnsureLogin())
        return;
    // Only the reset action is sent; the address edits are not read.
    m_model.SendNetworkConfig(ResetParams(NetworkConfigAction::ResetAddress));
}

void CNetWorkDlg::OnResetMac()
{
    if (!EnsureLogin())
        return;
    // Only the reset action is sent, as for the address reset.
    m_model.SendNetworkConfig(ResetParams(NetworkConfigAction::ResetMac));
}

QString CNetWorkDlg::MacText() const
{
    // Read back from the label: this is what ShowReply last wrote, or the initial "MAC:" caption
    // if no reply has come.
    return m_macLabel->text();
}

} // namespace slate
