/*
 * Keeps the Ethernet input boards' state and the program's camera-list workbook in step with what
 * the processor reports. The constructor hands EthInputBoards hooks that turn its events into this
 * object's signals and into rewrites of the own list. The reports go to the boards and are
 * followed by a signal. Workbook reads and writes run on the job queue, and their results come
 * back through the hop. m_ownReadsPending, m_bExportWaiting and m_cellsStamp keep a write from
 * running before the stored list is read, and keep a stale read from replacing newer cells.
 */
#include "inputs/EthInputState.h"

#include "device/JobQueue.h"
#include "device/files/CommandLog.h"
#include "device/files/LanguageFile.h"
#include "device/link/ThreadHop.h"
#include "platform/WorkbookModule.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace slate {

namespace {

// Both names are joined to dataFolder. The older file is only read while the newer one is absent,
// and only once per object.
const char *const kOwnCameraListFile = "UserIpList.xlsx";
const char *const kLegacyCameraListFile = "UserIpList.xls";

} // namespace

// The hop is made first because the exporter's callback and the importer's poster both use it. The
// boards, exporter and importer are owned here, and every hook captures this.
EthInputState::EthInputState(JobQueue &jobs, Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_jobs(jobs)
{
    m_hop = new ThreadHop(this);
    EthInputBoards::Hooks hooks;
    hooks.send = m_services.send;
    hooks.enterWait = [this] { emit waitEntered(); };
    hooks.leaveWait = [this] { emit waitLeft(); };
    // Each change of accounts in the boards rewrites the own list, or defers the rewrite while the
    // own list is being read.
    hooks.accountsChanged = [this] { RequestExport(); };
    // Because the timer takes this as its context object, a step still waiting when this object is
    // destroyed never runs.
    hooks.after = [this](int ms, std::function<void()> step) { QTimer::singleShot(ms, this, std::move(step)); };
    // Without a projectFile service no saved layout is offered, so the boards work from the
    // reports alone.
    hooks.projectLayout = [this](PortId port) -> std::optional<EthLayoutRecord> {
        return m_services.projectFile ? ReadPortTypeFromProject(m_services.projectFile(), port) : std::nullopt;
    };
    hooks.portName = [this](PortId port) {
        return m_services.portName ? m_services.portName(port) : QStringLiteral("N/A");
    };
    // The same fallback as Lang, so the boards and the messages follow one language.
    hooks.language = [this] { return m_services.language ? m_services.language() : GetCurLanguage(); };
    hooks.logLine = [this](const QString &line) { emit logLine(line); };
    hooks.importCameraList = [this] { ImportOwnCameraList(); };
    m_boards = std::make_unique<EthInputBoards>(std::move(hooks), m_services.cameraDefaults);
    // The exporter's outcome is posted through the hop so OwnListWritten runs where the hop
    // delivers, not on the job thread.
    m_exporter = std::make_unique<CameraListExporter>(jobs, [this](const CameraListExporter::Outcome &written) {
        m_hop->Post([this, written] { OwnListWritten(written); });
    });
    m_importer = std::make_unique<CameraListImporter>(jobs, m_hop->poster(), m_services.readWorkbook);
}

// Destruction waits, at most m_stopWait, for writes already asked for.
EthInputState::~EthInputState() { StopExport(); }

// ---------------------------------------------------------------- reports

void EthInputState::SetPortCount(int count)
{
    // With no ethernetInputs service the boards get an empty id list.
    m_boards->SetPortCount(count, m_services.ethernetInputs ? m_services.ethernetInputs() : std::vector<PortId>{});
    // The first port is selected and the own list read only when ports exist. portsChanged is
    // emitted even for zero ports.
    if (m_boards->PortCount() > 0) {
        m_boards->SelectPort(0);
        ImportOwnCameraList();
    }
    emit portsChanged();
}

void EthInputState::ResetPorts()
{
    m_boards->ResetPorts();
    emit portsReset();
}

void EthInputState::OnCameraList(const _ETHPORT_INFO &packet)
{
    m_boards->OnCameraList(packet);
    emit cameraListChanged();
}

void EthInputState::OnPortAddress(const EthPortAddressReply &reply)
{
    m_boards->OnPortAddress(reply);
    emit boardsChanged();
}

void EthInputState::OnPortType(const EthPortTypeReply &reply)
{
    m_boards->OnPortType(reply);
    // A new type can change the selected port's cell layout. With nothing selected, only the
    // signal is sent.
    if (const _ETHPORT_INFO *port = m_boards->Selected())
        m_boards->SetCellLayout(port->type);
    emit cellLayoutChanged();
}

void EthInputState::OnPortStatus(const EthPortStatusReply &reply)
{
    m_boards->OnPortStatus(reply);
    emit boardsChanged();
}

void EthInputState::OnCamerasRemoved(const RawReply32 &reply)
{
    m_boards->OnCamerasRemoved(reply);
    emit cameraListChanged();
}

// ---------------------------------------------------------------- workbooks

QString EthInputState::CameraListPath() const { return m_services.dataFolder + QLatin1String(kOwnCameraListFile); }

bool EthInputState::NewOwnListProblem(const QString &path, int kind)
{
    // Size and modification time are part of the key, so editing the file makes an old problem
    // news again.
    const QFileInfo file(path);
    const QString problem = QStringLiteral("%1|%2|%3|%4")
                                .arg(path)
                                .arg(kind)
                                .arg(file.size())
                                .arg(file.lastModified().toMSecsSinceEpoch());
    // This returns true when the key differs from the last one told, and stores the new key either
    // way. Example: an unchanged file that is TooLarge on two reads gives true, then false.
    return std::exchange(m_ownListProblem, problem) != problem;
}

bool EthInputState::TakeImport(const QString &path, platform::WorkbookRead read, ReadOf of)
{
    // A missing file is not an error the operator is told about.
    if (read.error == platform::WorkbookError::Missing)
        return false;
    if (read.error != platform::WorkbookError::None) {
        // For the own list, a problem already told for the file as it now is stays silent. The
        // operator's own file is always told.
        if (of == ReadOf::OwnList && !NewOwnListProblem(path, int(read.error)))
            return false;
        Tell(NotReadText(path, read.error, of == ReadOf::OwnList && path == CameraListPath()));
        return false;
    }
    CameraListCells cells;
    cells.cells = std::move(read.sheet.cells);
    // The row count is the sheet's last row, which the boards use as the extent of the cells.
    cells.rows = read.sheet.lastRow;
    m_boards->SetImportedCells(std::move(cells));
    return true;
}

// The busy display is held before the request and released in the callback. If posting fails it is
// released here, so it is never left held.
void EthInputState::ImportFile(const QString &path)
{
    // A read of the own list still queued is older than what the operator asked for.
    ++m_cellsStamp;
    if (m_services.holdBusy)
        m_services.holdBusy(LoadLangString(u"IDS_ETH_IMPORT_BUSY"));
    const bool posted = m_importer->Request(path, [this, path](platform::WorkbookRead read) {
        if (m_services.endBusy)
            m_services.endBusy();
        if (!TakeImport(path, std::move(read)))
            return;
        // The accounts go to whichever port is selected when the read arrives, not when it was
        // asked for.
        m_boards->ApplyImportedCredentials(m_boards->SelectedPort());
        emit cameraListChanged();
    });
    if (!posted && m_services.endBusy)
        m_services.endBusy();
}

void EthInputState::ImportOwnCameraList()
{
    // The cells already hold what is being written; the file is older.
    if (m_exporter && m_exporter->Pending())
        return;
    QString path;
    if (QFileInfo::exists(CameraListPath())) {
        path = CameraListPath();
    } else if (!m_bLegacyListRead) {
        // The flag is set before the read, so a missing or failed older file is not tried again.
        m_bLegacyListRead = true;
        path = m_services.dataFolder + QLatin1String(kLegacyCameraListFile);
    } else {
        return;
    }
    // Accounts the operator sets from now until the list is read are newer
    // than the file's.
    if (m_ownReadsPending == 0)
        m_boards->ForgetAccountEdits();
    // The stamp taken here lets TakeOwnCameraList see whether an operator import came in between.
    const bool posted = m_importer->Request(path, [this, path, stamp = m_cellsStamp](platform::WorkbookRead read) {
        // Only the last of overlapping reads clears the edits again and writes a deferred export.
        --m_ownReadsPending;
        TakeOwnCameraList(path, std::move(read), stamp);
        if (m_ownReadsPending > 0)
            return;
        m_boards->ForgetAccountEdits();
        // An export asked for meanwhile is written now, with what the file held.
        if (std::exchange(m_bExportWaiting, false))
            RequestExport();
    });
    // Only a posted read is counted, because an unposted one never runs the callback that
    // decrements the count.
    if (posted)
        ++m_ownReadsPending;
}

void EthInputState::TakeOwnCameraList(const QString &path, platform::WorkbookRead read, int stamp)
{
    // A successful read gives the stored rows, and a missing file gives Nothing. Any other error
    // gives a default list, which the exporter gets as what it has for the file.
    const StoredCameraList stored = read.error == platform::WorkbookError::None
                                        ? StoredCameraList::OfCells(read.sheet.cells, read.sheet.lastRow)
                                    : read.error == platform::WorkbookError::Missing ? StoredCameraList::Nothing()
                                                                                     : StoredCameraList();
    // Only the program's own list is written over; the older one is left as it is.
    if (path == CameraListPath())
        m_exporter->SetStored(stored);
    // Rows that are not cameras are told once per file state. A clean read with none clears the
    // key.
    if (stored.NotCameras() > 0)
        TellRowsNotCameras(path, stored);
    else if (read.error == platform::WorkbookError::None)
        m_ownListProblem.clear(); // read well: a problem met again is told again
    // A file imported since: the cells hold newer.
    if (stamp != m_cellsStamp) {
        // A stale read still reports a failure through TakeImport, but its cells are dropped.
        if (read.error != platform::WorkbookError::None)
            TakeImport(path, std::move(read), ReadOf::OwnList); // still told why
        return;
    }
    if (!TakeImport(path, std::move(read), ReadOf::OwnList))
        return;
    // The lists that came while it was read take its accounts, as they would
    // have had it been read first; an account the operator set meanwhile stays.
    for (int port = 0; port < int(m_boards->Ports().size()); ++port)
        if (m_boards->ListComplete(port))
            m_boards->ApplyImportedCredentials(port, EthInputBoards::AccountEdits::Keep);
    emit cameraListChanged();
}

void EthInputState::ExportFile(const QString &path)
{
    // With no ports there are no rows to write, and nothing is posted.
    if (!m_boards->HasPorts())
        return;
    auto write = m_services.writeWorkbook;
    if (!write)
        write = WriteCameraList;
    // Every exit goes through ended: the job's answer, or a failed post. So the counter and the
    // busy display are always released exactly once.
    const auto ended = [this, path](const QString &error) {
        --m_fileExportsPending;
        if (m_services.endBusy)
            m_services.endBusy();
        if (error.isEmpty())
            Tell(LoadLangString(u"IDS_ETH_EXPORT_DONE").arg(path));
        else
            OnExportDone(path, error);
    };
    // The counter is raised before posting, so FileExportsPending covers the job while it is
    // queued.
    ++m_fileExportsPending;
    if (m_services.holdBusy)
        m_services.holdBusy(LoadLangString(u"IDS_ETH_EXPORT_BUSY"));
    // The rows as they are at the click; the hop goes with this object, so
    // an answer after it is dropped.
    auto rows = std::make_shared<const CameraListExporter::Rows>(m_boards->CameraListRows());
    const bool posted = m_jobs.Post([write, rows, path, back = m_hop->poster(), ended] {
        QString error;
        // A failed write with no message still gets a non-empty error, so ended reports it as a
        // failure.
        if (!write(path, *rows, &error) && error.isEmpty())
            error = QStringLiteral("?");
        back([ended, error] { ended(error); });
    });
    if (!posted)
        ended(Lang("the program is ending", "程序正在退出", "программа завершает работу"));
}

void EthInputState::RequestExport()
{
    if (!m_boards->HasPorts() || !m_exporter)
        return;
    // The cells take the rows even when the write is deferred, so a later read back of the cells
    // matches them.
    CameraListExporter::Rows rows = m_boards->CameraListRows();
    // What is written is what a later read would give.
    m_boards->SetImportedCells(EthInputBoards::CellsOfRows(rows));
    if (m_ownReadsPending > 0) {
        // The stored list is still being read: written without it, it would
        // lose the accounts of every camera not heard from yet.
        m_bExportWaiting = true;
        return;
    }
    // The exporter is handed the rows and the own list's path. The waiting flag is cleared and
    // this is called again once the last pending own-list read ends.
    m_exporter->Request(CameraListPath(), std::move(rows));
}

QString EthInputState::NotReadText(const QString &path, platform::WorkbookError error, bool keptBeforeNextWrite) const
{
    // Any error without its own branch falls to the last text, "not a workbook or damaged". The
    // limits quoted come from a default WorkbookLimits.
    const QString why =
        error == platform::WorkbookError::TooLarge
            ? Lang("it is larger than the program reads (at most 10000 rows)", "文件过大(最多 10000 行)",
                   "он больше, чем читает программа (не более 10000 строк)")
        : error == platform::WorkbookError::TooManyParts
            ? Lang("it is made of more parts than a workbook has (at most %1)",
                   "文件包含的部分多于工作簿应有的数量(最多 %1 个)",
                   "в нём больше частей, чем бывает в книге (не более %1)")
                  .arg(platform::WorkbookLimits{}.maxPackageEntries)
        : error == platform::WorkbookError::TextTooLong
            ? Lang("its cells hold longer texts than the program reads (at most %1 characters in a cell)",
                   "单元格中的文字超过程序可读取的长度(每个单元格最多 %1 个字符)",
                   "в ячейках тексты длиннее, чем читает программа (не более %1 символов в ячейке)")
                  .arg(platform::WorkbookLimits{}.maxCellChars)
        : error == platform::WorkbookError::Unreadable
            ? Lang("it cannot be opened", "无法打开文件", "его нельзя открыть")
        : error == platform::WorkbookError::ReaderUnavailable
            ? Lang("the program's reader of .xls files (orrin-slate-xls) cannot be started",
                   "无法启动程序的 .xls 文件读取程序(orrin-slate-xls)",
                   "не удаётся запустить программу чтения файлов .xls (orrin-slate-xls)")
        : error == platform::WorkbookError::ModuleUnavailable
            ? WorkbookModuleMissing()
            : Lang("it is not a workbook or it is damaged", "不是工作簿或文件已损坏", "это не книга или она повреждена");
    QString text = Lang("The camera list %1 was not read: %2.", "未读取摄像机列表 %1:%2。", "Список камер %1 не прочитан: %2.")
                       .arg(QFileInfo(path).fileName(), why);
    // Only the own list at its own path gets the note about being kept aside. The older file is
    // never written over.
    if (keptBeforeNextWrite)
        text += QLatin1Char(' ') + KeptBeforeTheNextWrite(path);
    return text;
}

void EthInputState::TellRowsNotCameras(const QString &path, const StoredCameraList &stored)
{
    if (NewOwnListProblem(path, kRowsNotCameras))
        Tell(RowsNotCamerasText(path, stored.NotCameras(), stored.FirstNotCamera()));
}

QString EthInputState::RowsNotCamerasText(const QString &path, int rows, int first) const
{
    const QString name = QFileInfo(path).fileName();
    return Lang("%1 row(s) of the camera list %2 are not cameras the program takes (the first is row %3); "
                "the camera list the program writes does not hold them.",
                "摄像机列表 %2 中有 %1 行不是程序可识别的摄像机(第一行为第 %3 行);程序写入的摄像机列表不包含这些行。",
                "Строк списка камер %2, которые программа не принимает за камеры: %1 (первая — строка %3); "
                "в список камер, который записывает программа, они не входят.")
               .arg(rows)
               .arg(name)
               .arg(first)
           + QLatin1Char(' ')
           + (path == CameraListPath() ? KeptBeforeTheNextWrite(path)
                                       : Lang("This file stays as it is.", "该文件保持不变。", "Этот файл остаётся как есть."));
}

QString EthInputState::KeptBeforeTheNextWrite(const QString &path) const
{
    return Lang("It is not written over: before the program next writes the camera list, this file is kept beside "
                "it as %1.damaged-<date>-<time>.",
                "该文件不会被覆盖:程序下次写入摄像机列表前,会先将其保留在同一文件夹中,名为 %1.damaged-<日期>-<时间>。",
                "Он не будет перезаписан: перед следующей записью списка камер программа сохранит этот файл рядом "
                "как %1.damaged-<дата>-<время>.")
        .arg(QFileInfo(path).fileName());
}

void EthInputState::OwnListWritten(const CameraListExporter::Outcome &written)
{
    // A text from the outcome takes precedence. Without one, a bare error is reported. Success
    // with nothing kept aside tells nothing.
    const QString text = OwnListWrittenText(written);
    if (!text.isEmpty())
        Tell(text);
    else if (!written.error.isEmpty())
        OnExportDone(written.path, written.error);
}

QString EthInputState::OwnListWrittenText(const CameraListExporter::Outcome &written) const
{
    const QString name = QFileInfo(written.path).fileName();
    // The list could not be moved aside, so nothing was written. The full native path is shown.
    if (written.notKeptAside)
        return Lang("The camera list %1 was not written: the list there could not be kept aside first.",
                    "未写入摄像机列表 %1:无法先保留原有列表。",
                    "Список камер %1 не записан: прежний список не удалось сохранить отдельно.")
            .arg(QDir::toNativeSeparators(written.path));
    // An empty keptAs means the old list was not kept aside, so there is nothing to say.
    if (written.keptAs.isEmpty())
        return {};
    const QString kept = QDir::toNativeSeparators(written.keptAs);
    // lost holds the number of rows the new write dropped. Without it, the old list was kept
    // because it had not been read whole.
    if (written.lost)
        return Lang("%1 row(s) of the camera list %2 are not in the list the program wrote now (rows that are not "
                    "cameras, or cameras the processor does not report). The list as it was is kept as %3.",
                    "摄像机列表 %2 中有 %1 行未包含在程序刚写入的列表中(不是摄像机的行,或机器未报告的摄像机)。原列表已保留为 %3。",
                    "Строк списка камер %2 нет в списке, который программа записала сейчас (строки, не являющиеся "
                    "камерами, или камеры, о которых устройство не сообщает): %1. Прежний список сохранён как %3.")
            .arg(*written.lost)
            .arg(name, kept);
    return Lang("The camera list %1 had not been read whole. The list as it was is kept as %2; the list the "
                "program wrote now holds the cameras it knows.",
                "摄像机列表 %1 未被完整读取。原列表已保留为 %2;程序刚写入的列表包含其已知的摄像机。",
                "Список камер %1 не был прочитан полностью. Прежний список сохранён как %2; список, который "
                "программа записала сейчас, содержит известные ей камеры.")
        .arg(name, kept);
}

void EthInputState::OnExportDone(const QString &path, const QString &error)
{
    // An empty error means the write succeeded, and nothing is told.
    if (error.isEmpty())
        return;
    Tell(Lang("The camera list could not be written to %1: %2", "无法写入摄像机列表 %1:%2",
              "Не удалось записать список камер в %1: %2")
             .arg(path, platform::WorkbookModule() ? error : WorkbookModuleMissing()));
}

QString EthInputState::WorkbookModuleMissing() const
{
    return Lang("the program's workbook module (orrin-slate-workbook.so) cannot be loaded",
                "无法加载程序的工作簿模块(orrin-slate-workbook.so)",
                "не удаётся загрузить модуль книг программы (orrin-slate-workbook.so)");
}

std::optional<EthProjectSnapshot> EthInputState::CaptureProjectSnapshot()
{
    if (!m_boards->HasPorts())
        return std::nullopt;
    // A project save also rewrites the own camera list, through the same deferral rules as any
    // export.
    RequestExport();
    EthProjectSnapshot snapshot{m_boards->PortCount(), m_boards->Ports(), {}, {}};
    // layoutKnown gets one flag per port, so KeepSavedLayouts can tell which layouts came from the
    // processor.
    for (int port = 0; port < int(snapshot.ports.size()); ++port)
        snapshot.layoutKnown.push_back(m_boards->LayoutKnown(port));
    snapshot.lastProject = m_services.projectFile ? m_services.projectFile() : QString();
    return snapshot;
}

void EthInputState::StopExport()
{
    // One deadline covers both the hand-over and the exporter's stop. The exporter gets whatever
    // remains, clamped at zero.
    const auto deadline = std::chrono::steady_clock::now() + m_stopWait;
    // The end: nobody is left to show what a read taken now changes.
    const QSignalBlocker quiet(this);
    // An export waiting for the own list's read is written once it has
    // ended; its hand-over through the hop would go with the window.
    if (m_bExportWaiting && m_importer)
        m_importer->HandOverEnded(deadline);
    // The line is logged when the flag is still set after the hand-over, meaning the deferred
    // write was not made.
    if (m_bExportWaiting)
        LogCommandText(QStringLiteral("Camera list not written at the close: the stored list was still being read\n"));
    if (m_exporter)
        m_exporter->Stop(std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                     deadline - std::chrono::steady_clock::now())));
}

// ---------------------------------------------------------------- messages

QString EthInputState::Lang(const char *english, const char *chinese, const char *russian) const
{
    // Only the exact names "Chinese" and "Russian" select those texts. Any other value, or an
    // empty one, gives English.
    const QString language = m_services.language ? m_services.language() : GetCurLanguage();
    if (language == QLatin1String("Chinese"))
        return QString::fromUtf8(chinese);
    if (language == QLatin1String("Russian"))
        return QString::fromUtf8(russian);
    return QString::fromUtf8(english);
}

void EthInputState::Tell(const QString &text)
{
    // Without an ask service, messages are dropped.
    if (!m_services.ask)
        return;
    // QPointer goes null when the owner is destroyed. The parent is then used, or no owner at all
    // if the parent is not a widget.
    QWidget *owner = m_messageOwner ? m_messageOwner.data() : qobject_cast<QWidget *>(parent());
    m_services.ask(owner, text, QString(), QMessageBox::Ok);
}

} // namespace slate
