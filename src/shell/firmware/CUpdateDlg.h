#pragma once

#include "controls/ControlIdMap.h"
#include "device/link/ThreadHop.h"
#include "device/tables/PortId.h"
#include "shell/firmware/FirmwareJobs.h"
#include "shell/firmware/FirmwareSlots.h"

#include <QDialog>

#include <array>
#include <functional>
#include <vector>

class QTableWidget;
class QTableWidgetItem;

namespace slate {

class CGdipButton;
class InputTable;
class OutputTable;

// The firmware dialog: the processor's input slots above and output slots
// below, each row with a tick, the package path, the board's version and the
// progress or result of an upload. Uploads and version queries run on threads
// of their own (FirmwareJobs) and report here, on the window thread.
class CUpdateDlg : public QDialog, public ControlIdMap {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 168,
        kTargetArmIn = 33057,
        kTargetFpgaIn = 33061,
        kTargetMediaIn = 33060,
        kTargetArmOut = 33063,
        kTargetFpgaOut = 33059,
        kTargetMediaOut = 33058,
        kListInputs = 33064,
        kListOutputs = 33053,
        kGetVersionIn = 33054,
        kUpdateIn = 33056,
        kGetVersionOut = 33062,
        kUpdateOut = 33055,
    };
    enum Column { kColSlot = 0, kColFile = 1, kColVersion = 2, kColProgress = 3 };
    enum Text {
        kTextList,
        kTextSelectFile,
        kTextVersion,
        kTextProgress,
        kTextInput,
        kTextOutput,
        kTextFailed,
        kTextVersionFailed,
        kTextSuccess,
        kTextNoAddress,
        kTextCount
    };

    // The address text the processor reported for a board's port; empty when none.
    using AddressSource = std::function<QString(PortId)>;
    // The operator's choice of a package file; empty when cancelled.
    using FilePicker = std::function<QString(BoardKind)>;

    explicit CUpdateDlg(QWidget *owner = nullptr);
    ~CUpdateDlg() override;

    // Input boards: the Ethernet input panel's port addresses; display boards:
    // the preview boards' addresses. Nothing else is ever connected to.
    void SetBoardAddresses(AddressSource input, AddressSource display);
    // The input boards' addresses alone (the Ethernet input panel's).
    void SetInputBoardAddresses(AddressSource input) { m_inputAddress = std::move(input); }
    void SetBoardPorts(std::uint16_t inputPort, std::uint16_t displayPort);
    // The port tables the slot lists are filled from (AppServices); without
    // them the lists stay empty.
    void SetTables(const InputTable *inputs, const OutputTable *outputs);
    void SetTiming(const FirmwareTiming &timing) { m_jobs.SetTiming(timing); }
    void SetFilePicker(FilePicker picker) { m_pickFile = std::move(picker); }

    void ApplyLanguage();
    void ResetSlotLists();
    void FillInputSlots();  // lists the input table's slots anew
    void FillOutputSlots(); // appends the output table's slots
    // The program's end: stops and joins every firmware thread.
    void Shutdown();

    // The lists and buttons are built on first show or first use; the slot
    // rows reported before that are kept and listed then.
    QTableWidget *List(BoardKind kind) const;
    bool IsBuilt() const { return m_built; }
    void setVisible(bool visible) override;
    QString CellText(BoardKind kind, int row, int column) const;
    void SetRowChecked(BoardKind kind, int row, bool checked);
    bool IsRowChecked(BoardKind kind, int row) const;
    const QString &LanguageText(Text text) const { return m_texts[std::size_t(text)]; }
    // Uploads and package checks still running (the dialog is disabled meanwhile).
    int ActiveJobs() const { return m_activeJobs; }

public slots:
    void OnSelectTarget(int buttonId);
    void OnPickFile(BoardKind kind, int row, int column);
    void OnUpdateBoards(BoardKind kind);
    void QueryBoardVersions(BoardKind kind);

signals:
    // A job's last report was handled (tests wait for it).
    void jobEnded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Pending {
        FirmwareTarget target;
        QString path;
        QString slot;
    };

    void EnsureBuilt() const;
    void Build();
    void ResetListWidgets();
    void AppendRowWidgets(BoardKind kind, const QString &text, PortId port);
    static std::size_t SlotIndex(BoardKind kind) { return kind == BoardKind::Input ? 0 : 1; }
    void SetupButtons();
    QTableWidget *MakeList(int id, const QRect &rect);
    void AppendRow(BoardKind kind, const QString &text, PortId port);
    void OnRowChanged(BoardKind kind, QTableWidgetItem *item);
    void SetCell(BoardKind kind, int row, int column, const QString &text);
    int FindRow(BoardKind kind, PortId port) const;
    bool TargetIsMultiMedia(BoardKind kind) const;
    std::optional<FirmwareTarget> TargetOf(BoardKind kind, int row) const;
    void OnFirmwareEvent(const FirmwareEvent &event);
    void OnPackagesInspected(std::vector<Pending> pending, std::vector<QString> paths,
                             std::vector<PackageCheck> checks);
    void JobStarted();
    void JobEnded();

    std::array<QString, kTextCount> m_texts;
    std::array<CGdipButton *, 6> m_btnTarget{};
    QTableWidget *m_listInputs = nullptr;
    QTableWidget *m_listOutputs = nullptr;
    AddressSource m_inputAddress;
    AddressSource m_displayAddress;
    std::uint16_t m_inputPort = kInputBoardPort;
    std::uint16_t m_displayPort = kDisplayBoardPort;
    FilePicker m_pickFile;
    std::array<std::vector<FirmwareSlotRow>, 2> m_slotRows; // input, display
    bool m_built = false;
    int m_activeJobs = 0;
    bool m_filling = false;
    ThreadHop *m_hop = new ThreadHop(this); // the jobs' threads back to this one
    FirmwareJobs m_jobs;
    const InputTable *m_inputs = nullptr;
    const OutputTable *m_outputs = nullptr;
};

} // namespace slate
