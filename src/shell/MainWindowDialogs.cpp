/*
 * Builds the main window's secondary dialogs hidden at start-up and shows them on request. The
 * connection prompt's buttons go to the window's hooks, and each relabelled dialog gets a
 * RelabelOnShow. Only the network dialog is made later, by Network(), over the model created here;
 * ApplyLanguage relabels it only once it exists. OpenNetwork and OpenCom pass the login hook
 * first. The About, change-password and COM dialogs run their own modal loops on the stack and are
 * destroyed when they return.
 */
#include "shell/MainWindowDialogs.h"

#include "controls/LanguageRelabel.h"
#include "controls/RelabelOnShow.h"
#include "device/AppServices.h"
#include "device/tables/OutputTable.h"
#include "shell/CAboutDlg.h"
#include "shell/CChangePasswordDlg.h"
#include "shell/CComDlg.h"
#include "shell/CConnectionDlg.h"
#include "shell/CMessageBox.h"
#include "shell/CNetWorkDlg.h"
#include "shell/DialogModelLinks.h"
#include "shell/MainWindowTexts.h"
#include "shell/MessageBoxes.h"
#include "shell/firmware/CUpdateDlg.h"
#include "shell/status/CSystemInfoDlg.h"
#include "workarea/preview/WorkAreaPreview.h"

#include <QRegularExpression>

namespace slate {

MainWindowDialogs::MainWindowDialogs(QWidget *window, AppServices &services, DeviceModel &model,
                                     WorkAreaPreview &preview, const QRect &workArea, bool linkUp, Hooks hooks)
    : m_window(window), m_services(services), m_ensureLogin(std::move(hooks.ensureLogin)),
      m_linkDown(std::move(hooks.linkDown)), m_readBack(std::move(hooks.readBack)),
      m_networkModel(std::make_unique<NetworkDialogModel>(NetworkLinkOps::Default(services.link()),
                                                          std::move(hooks.showBusy)))
{
    // Over the work area, centred, while no processor is connected.
    m_connection = new CConnectionDlg(window);
    m_connection->PlaceOver(workArea, linkUp);
    // These two hook fields are only connected, not stored. With the window as context, the
    // connections end when the window does.
    QObject::connect(m_connection, &CConnectionDlg::networkConnectionRequested, window, hooks.networkConnection);
    QObject::connect(m_connection, &CConnectionDlg::comConnectionRequested, window, hooks.comConnection);
    // Texts are applied before the buttons are fitted, because new texts change the widths the
    // fitting measures.
    m_connectionTexts = new RelabelOnShow(m_connection, [connection = m_connection] {
        ApplyLangToDialog(connection, *connection, CConnectionDlg::kDialogId);
        connection->FitButtonsToTexts();
    });

    m_systemInfo = new CSystemInfoDlg(window);
    m_systemInfo->SetTables(&services.inputs(), &services.outputs());
    m_systemInfo->setWindowModality(Qt::ApplicationModal); // the main window waits while it shows
    m_systemInfo->hide();
    m_systemInfoTexts = new RelabelOnShow(m_systemInfo, [dialog = m_systemInfo] { dialog->ApplyLanguage(); });
    m_notice = new CMessageBox(window);
    m_notice->hide();
    m_update = new CUpdateDlg(window);
    m_update->SetTables(&services.inputs(), &services.outputs());
    m_update->hide();
    ConnectDialogsToModel(model, *m_update, *m_systemInfo);
    // Output addresses are looked up on each call in the preview's current board table. The
    // captured output table and preview must therefore outlive the update dialog.
    m_update->SetBoardAddresses(
        [](PortId) { return QString(); }, // the Ethernet input panel gives these (SetInputBoardAddresses)
        [&outputs = services.outputs(), &preview](PortId port) {
            return outputs.GetBoardIpOfOutput(port, preview.Boards());
        });
}

MainWindowDialogs::~MainWindowDialogs()
{
    // The dialog draws the model: it goes first (the window may outlive this).
    delete m_network;
}

CNetWorkDlg &MainWindowDialogs::Network()
{
    // Built at most once; later calls return the same dialog, which keeps its state between
    // openings.
    if (!m_network) {
        // The login hook is copied in, so the dialog can ask for a login by itself.
        m_network = new CNetWorkDlg(*m_networkModel, m_ensureLogin, m_window);
        m_network->hide();
        m_networkTexts = new RelabelOnShow(m_network, [dialog = m_network] { dialog->ApplyLanguage(); });
    }
    return *m_network;
}

void MainWindowDialogs::ApplyLanguage()
{
    m_connectionTexts->Request();
    if (m_networkTexts)
        m_networkTexts->Request();
    m_systemInfoTexts->Request();
    // Its outcome messages may come while it is hidden.
    m_update->ApplyLanguage();
}

void MainWindowDialogs::OpenNetwork()
{
    // An empty login hook opens the dialog without a login.
    if (m_ensureLogin && !m_ensureLogin())
        return;
    // Building happens only after the login passes, so a refused login never creates the dialog.
    CNetWorkDlg &network = Network();
    network.show();
    network.raise();
    network.activateWindow();
}

void MainWindowDialogs::ShowSystemInfo()
{
    m_systemInfo->show();
    m_systemInfo->raise();
}

void MainWindowDialogs::ShowFirmwareUpdate()
{
    m_update->show();
    m_update->raise();
    m_update->activateWindow();
}

void MainWindowDialogs::OpenCom(const ComLinkOps &link, const SerialPortSource &ports)
{
    if (!m_ensureLogin())
        return;
    // The connection object lives on this frame only while exec() runs. The callbacks report
    // whether the port opened and when the operator disconnects.
    ComConnection connection(link, ports);
    CComDlg dialog(connection,
                   {[this](bool opened) {
                        if (!opened)
                            m_linkDown();
                        else
                            m_readBack(); // the lamp waits for the processor's first answer
                    },
                    [this] { m_linkDown(); }},
                   m_window);
    dialog.exec();
}

void MainWindowDialogs::ShowAbout()
{
    CAboutDlg about(m_window);
    about.exec();
}

void MainWindowDialogs::ChangePassword()
{
    CChangePasswordDlg dialog(&m_services.users(), m_window);
    dialog.exec();
}

void MainWindowDialogs::ShowLayerError(int index)
{
    const QString text = MainWindowTexts::LayerError(index);
    // Only index 255 is queued; every other index replaces the text of the single notice box at
    // once.
    if (index == 255) {
        // Shown once the handler has returned: the replies behind it go on.
        ShowMessageLater(m_window, text, MainWindowTexts::Tips());
        return;
    }
    ShowNotice(MainWindowTexts::Tips(), text);
}

void MainWindowDialogs::ShowNotice(const QString &caption, const QString &text)
{
    // The tab run before the line break only padded the old fixed-width label.
    m_notice->setWindowTitle(caption);
    // The replacement works on a copy. For example, "Layer 2\t \r\nfailed" becomes "Layer
    // 2\nfailed".
    m_notice->ShowText(QString(text).replace(QRegularExpression(QStringLiteral("[\t ]*\r\n")), QStringLiteral("\n")));
}

} // namespace slate
