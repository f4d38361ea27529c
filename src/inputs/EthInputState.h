#pragma once

#include "device/protocol/CommandFrame.h"
#include "inputs/CameraListExporter.h"
#include "inputs/CameraListImporter.h"
#include "inputs/EthInputBoards.h"
#include "inputs/EthProjectSection.h"
#include "workarea/WorkAreaMessages.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace slate {

class JobQueue;
class ThreadHop;

// The Ethernet input boards as the program keeps them from its start: what
// the processor reports of them (EthInputBoards), the camera-list workbook
// read when the ports are reported and written on the job queue, and the
// snapshot a project save takes. The panel (CEthInputDlg) is built at its
// first opening, shows this state and follows its signals; until then the
// reports change only this.
class EthInputState : public QObject {
    Q_OBJECT
public:
    // What the boards and the panel use of the program.
    struct Services {
        std::function<void(std::uint16_t id, const CommandFrame::Params &params)> send;
        std::function<void(bool busy)> postBusy;
        std::function<QString(PortId port)> portName;
        // The ids of the Ethernet inputs in input-table order.
        std::function<std::vector<PortId>()> ethernetInputs;
        std::function<QString()> projectFile;
        std::function<QString()> language;
        MessageAsker ask;
        // A file to read (save false) or write; empty when cancelled.
        std::function<QString(bool save, const QString &caption, const QString &filter)> pickFile;
        // Where "UserIpList.xlsx" lives.
        QString dataFolder;
        // The busy display of the program's own work: input held at once,
        // the window shown with the text when the work lasts; and its end.
        std::function<void(const QString &text)> holdBusy;
        std::function<void()> endBusy;
        // Reads a workbook on the job queue; none: platform::ReadWorkbook.
        CameraListImporter::Reader readWorkbook;
        // Writes the operator's export on the job queue; none: WriteCameraList.
        std::function<bool(const QString &path, const CameraListExporter::Rows &rows, QString *error)> writeWorkbook;
        EthInputBoards::CameraDefaults cameraDefaults;
    };

    // The camera list is written on jobs.
    EthInputState(JobQueue &jobs, Services services, QObject *parent = nullptr);
    ~EthInputState() override;

    EthInputBoards &Boards() { return *m_boards; }
    const EthInputBoards &Boards() const { return *m_boards; }
    const Services &GetServices() const { return m_services; }
    // The window the messages belong to: the panel once built; the parent
    // window before.
    void SetMessageOwner(QWidget *owner) { m_messageOwner = owner; }

    // --- the processor's reports
    void SetPortCount(int count);
    void ResetPorts();
    QString GetPortIpText(PortId port) const { return m_boards->GetPortIpText(port); }
    void OnCameraList(const _ETHPORT_INFO &packet);
    void OnPortAddress(const EthPortAddressReply &reply);
    void OnPortType(const EthPortTypeReply &reply);
    void OnPortStatus(const EthPortStatusReply &reply);
    void OnCamerasRemoved(const RawReply32 &reply);

    // --- camera-list workbooks
    QString CameraListPath() const;
    // A workbook the operator chose, read on the job queue with the busy
    // display held; its accounts go to the selected port's cameras.
    void ImportFile(const QString &path);
    // Reads the program's own camera list (or, while it has none, the older
    // "UserIpList.xls" once) on the job queue; the ports whose lists came
    // meanwhile take its accounts when it is read.
    void ImportOwnCameraList();
    // Workbook reads not yet applied.
    int ImportsPending() const { return m_importer ? m_importer->Pending() : 0; }
    // The operator's export: the camera list as it is now, written to the
    // file chosen on the job queue (whole or not at all) with the busy
    // display held, and the operator told how it ended.
    void ExportFile(const QString &path);
    // Operator's exports not yet ended (window thread).
    int FileExportsPending() const { return m_fileExportsPending; }
    // The camera list written again to the program's own workbook; while the
    // own list is being read, once it is in.
    void RequestExport();
    // Whether an export waits for a read of the own list.
    bool ExportWaiting() const { return m_bExportWaiting; }
    // The copy a project save writes; it also writes the camera list. None
    // without ports.
    std::optional<EthProjectSnapshot> CaptureProjectSnapshot();
    // Stops the export: what was asked for is written first, an export
    // waiting for the own list's read once that read has ended; both within
    // the stop's wait.
    void StopExport();
    static constexpr std::chrono::milliseconds kStopWait{5000};
    void SetStopWait(std::chrono::milliseconds wait) { m_stopWait = wait; }
    int ExportsWritten() const { return m_exporter ? m_exporter->Written() : 0; }
    void OnExportDone(const QString &path, const QString &error);

    // A text in the current language.
    QString Lang(const char *english, const char *chinese, const char *russian) const;
    // What the operator is told of camera lists: one not read (and, for the
    // program's own, where it is kept before it is written again); rows of
    // the own list that are not cameras; a write of the own list that kept
    // the list as it was aside, or could not (empty: nothing to tell).
    QString NotReadText(const QString &path, platform::WorkbookError error, bool keptBeforeNextWrite) const;
    QString RowsNotCamerasText(const QString &path, int rows, int first) const;
    QString OwnListWrittenText(const CameraListExporter::Outcome &written) const;
    // Why no workbook can be read or written: the module is missing or broken.
    QString WorkbookModuleMissing() const;
    void Tell(const QString &text);

signals:
    // The ports were set up anew (count, selection, layout).
    void portsChanged();
    void portsReset();
    // The selected port's camera list may have changed.
    void cameraListChanged();
    // The selected port's cell layout may have changed.
    void cellLayoutChanged();
    // Something the panel paints changed.
    void boardsChanged();
    // A status line for the selected port's log.
    void logLine(const QString &line);
    // The wait for a slow command the operator started.
    void waitEntered();
    void waitLeft();

private:
    enum class ReadOf { OperatorsFile, OwnList };
    // The cells of a read taken; false, with the operator told why (but for
    // a file that is not there), when the read failed. The own list's failure
    // is told once for the file as it is: the ports are set up, and the list
    // read, more than once a read-back.
    bool TakeImport(const QString &path, platform::WorkbookRead read, ReadOf of = ReadOf::OperatorsFile);
    // True the first time this problem of the own list (a WorkbookError, or
    // kRowsNotCameras) is met for the file as it is now.
    bool NewOwnListProblem(const QString &path, int kind);
    static constexpr int kRowsNotCameras = -1;
    // The program's own list read; stamp: m_cellsStamp when it was asked for.
    void TakeOwnCameraList(const QString &path, platform::WorkbookRead read, int stamp);
    // Rows of the own list that a write does not hold, told once for the file as it is.
    void TellRowsNotCameras(const QString &path, const StoredCameraList &stored);
    // Where the own list goes before the program writes it again.
    QString KeptBeforeTheNextWrite(const QString &path) const;
    // A write of the own list ended: its failure, or where the list as it was was kept, told.
    void OwnListWritten(const CameraListExporter::Outcome &written);

    Services m_services;
    std::unique_ptr<EthInputBoards> m_boards;
    std::unique_ptr<CameraListExporter> m_exporter;
    std::unique_ptr<CameraListImporter> m_importer;
    // Counts the operator's imports: a read of the own list asked for
    // before one is stale.
    int m_cellsStamp = 0;
    JobQueue &m_jobs;
    ThreadHop *m_hop = nullptr;
    int m_fileExportsPending = 0;
    // Reads of the program's own list not yet taken, and whether an export
    // waits for them.
    int m_ownReadsPending = 0;
    bool m_bExportWaiting = false;
    QPointer<QWidget> m_messageOwner;
    bool m_bLegacyListRead = false;
    // The own list's failure last told (file, error, size, time); empty since a read of it went well.
    QString m_ownListProblem;
    std::chrono::milliseconds m_stopWait = kStopWait;
};

} // namespace slate
