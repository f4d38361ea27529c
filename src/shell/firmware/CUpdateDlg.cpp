/*
 * A firmware dialog with two lists of board slots, input and display. In each list the operator
 * checks rows, gives them a package file, then updates them or asks their versions. Widgets are
 * built on first show, and slot rows gathered in m_slotRows before that are replayed into them.
 * Updating has two steps: m_jobs inspects the files off-thread, and the result is posted back
 * through m_hop for a confirmation showing size and SHA-256 before uploads start. Thread events
 * come back the same way, and a job counter keeps the dialog disabled while any counted job runs.
 */
#include "shell/firmware/CUpdateDlg.h"

#include "controls/CGdipButton.h"
#include "controls/FileChooser.h"
#include "controls/LanguageRelabel.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "device/files/CommandLog.h"
#include "device/files/LanguageFile.h"
#include "device/files/SettingsFile.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "shell/DialogUnits.h"
#include "shell/MessageBoxes.h"
#include "shell/PaintBitmapBackground.h"
#include "shell/firmware/BoardAddress.h"
#include "shell/firmware/FirmwareSlots.h"

#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QTableWidget>

#include <map>

namespace slate {

namespace {

// The slot cell keeps the row's port id in this role. It keeps the last seen check state in the
// next one, so OnRowChanged can tell a real toggle from other item changes.
constexpr int kPortRole = Qt::UserRole;
constexpr int kWasCheckedRole = Qt::UserRole + 1;

QString Tips()
{
    return ByLanguage(QStringLiteral("Tips"), QStringLiteral("警告"), QStringLiteral("Подсказка"));
}

// A problem not listed here yields an empty string, leaving the refusal message's second line
// blank.
QString ProblemText(PackageProblem problem)
{
    switch (problem) {
    case PackageProblem::CannotOpen:
        return ByLanguage(QStringLiteral("The file cannot be read."), QStringLiteral("无法读取该文件。"),
                          QStringLiteral("Файл не читается."));
    case PackageProblem::Empty:
        return ByLanguage(QStringLiteral("The file is empty."), QStringLiteral("该文件为空。"),
                          QStringLiteral("Файл пуст."));
    case PackageProblem::TooLarge:
        return ByLanguage(QStringLiteral("The file is larger than 4 GiB."), QStringLiteral("该文件大于4 GiB。"),
                          QStringLiteral("Файл больше 4 ГиБ."));
    case PackageProblem::NotGzip:
        return ByLanguage(QStringLiteral("The file is not a gzip package."),
                          QStringLiteral("该文件不是gzip升级包。"), QStringLiteral("Файл не является пакетом gzip."));
    default:
        return {};
    }
}

QString RefusedText(const QString &path, PackageProblem problem)
{
    return ByLanguage(QStringLiteral("The update file was refused: %1\n%2"),
                      QStringLiteral("升级文件被拒绝：%1\n%2"), QStringLiteral("Файл обновления отклонён: %1\n%2"))
        .arg(QFileInfo(path).fileName(), ProblemText(problem));
}

} // namespace

CUpdateDlg::CUpdateDlg(QWidget *owner)
    : QDialog(owner),
      m_jobs([this](const FirmwareEvent &event) {
          m_hop->Post([this, event] { OnFirmwareEvent(event); });
      })
{
    setWindowTitle(QStringLiteral("Update"));
    // A little wider than the template, so the last target button is whole.
    setFixedSize(DluX(378) + 189 + 4, DluY(345));
    ApplySkinPalette(this);

    // The type's name in the language of the moment.
    m_pickFile = [this](BoardKind) {
        return ChooseFile(this, {LoadLangString(u"IDS_FIRMWARE_FILE_TYPE"), QString(), QString(), false});
    };
    // Runs before any widget exists. It sets the texts and m_slotRows, and AppendRow skips widgets
    // while m_built is false.
    ApplyLanguage();
}

CUpdateDlg::~CUpdateDlg()
{
    Shutdown();
}

void CUpdateDlg::EnsureBuilt() const
{
    // The const_cast lets const getters such as List, CellText and IsRowChecked build the widgets
    // on demand.
    if (!m_built)
        const_cast<CUpdateDlg *>(this)->Build();
}

void CUpdateDlg::Build()
{
    // Set first, because ResetListWidgets below reaches List and EnsureBuilt, which would
    // otherwise call Build again.
    m_built = true;
    m_listInputs = MakeList(kListInputs, DluRect(4, 23, 489, 121));
    m_listOutputs = MakeList(kListOutputs, DluRect(4, 196, 489, 121));
    auto *line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setGeometry(0, DluY(170), DluX(501), 2);
    SetupButtons();
    ApplyLangToDialog(this, *this, kDialogId);
    // Headers and column widths are set before the stored rows are replayed into the empty lists.
    ResetListWidgets();
    // Rows gathered before the first show are replayed, inputs first, then displays.
    for (BoardKind kind : {BoardKind::Input, BoardKind::Display})
        for (const FirmwareSlotRow &row : m_slotRows[SlotIndex(kind)])
            AppendRowWidgets(kind, row.text, row.port);
}

// Widgets are built only when the dialog is first shown, so a dialog never shown creates none.
void CUpdateDlg::setVisible(bool visible)
{
    if (visible)
        EnsureBuilt();
    QDialog::setVisible(visible);
}

void CUpdateDlg::Shutdown()
{
    // Also called from the destructor, whose body runs while the dialog's members still exist.
    m_jobs.Shutdown();
}

QTableWidget *CUpdateDlg::MakeList(int id, const QRect &rect)
{
    auto *list = new QTableWidget(this);
    list->setGeometry(rect);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setShowGrid(true);
    list->verticalHeader()->hide();
    const QString face = ColorFromRef(skin::kFace).name();
    const QString text = ColorFromRef(skin::kText).name();
    const QString outline = ColorFromRef(skin::kAccent).name();
    list->setStyleSheet(
        QStringLiteral("QTableWidget { background: %1; color: %2; gridline-color: %3; }"
                       "QHeaderView::section { background: %1; color: %2; border: 1px solid %3; }"
                       "QTableCornerButton::section { background: %1; border: 1px solid %3; }"
                       "QTableWidget::indicator { width: 11px; height: 11px; border: 1px solid %2; background: %1; }"
                       "QTableWidget::indicator:checked { background: %3; }")
            .arg(face, text, outline));
    list->setWordWrap(true);
    list->horizontalHeader()->setStretchLastSection(true);
    bindControl(id, list);
    // The list's id fixes which kind its signals report: kListInputs is Input, and any other id is
    // Display.
    const BoardKind kind = id == kListInputs ? BoardKind::Input : BoardKind::Display;
    // itemChanged also fires for programmatic changes. OnRowChanged filters them by m_filling, by
    // column and by the stored check state.
    connect(list, &QTableWidget::itemChanged, this, [this, kind](QTableWidgetItem *item) { OnRowChanged(kind, item); });
    connect(list, &QTableWidget::cellDoubleClicked, this,
            [this, kind](int row, int column) { OnPickFile(kind, row, column); });
    return list;
}

void CUpdateDlg::SetupButtons()
{
    struct Target {
        int id;
        const char *caption;
        int x;
        int y;
    };
    // Indices 0–2 of m_btnTarget are the upper (input) group at y 2, and indices 3–5 the lower
    // (display) group at y 176. OnSelectTarget relies on this order.
    const Target targets[] = {{kTargetArmIn, "ARM", 130, 2},   {kTargetFpgaIn, "FPGA", 254, 2},
                              {kTargetMediaIn, "MultiMedia", 378, 2}, {kTargetArmOut, "ARM", 130, 176},
                              {kTargetFpgaOut, "FPGA", 254, 176},     {kTargetMediaOut, "MultiMedia", 378, 176}};
    const QFont font = SkinFont(15, QFont::Bold);
    std::size_t i = 0;
    for (const Target &t : targets) {
        auto *button = new CGdipButton(this);
        button->Create(QString::fromLatin1(t.caption), QRect(DluX(t.x), DluY(t.y), 189, 30), this, t.id);
        button->LoadStdImage(32877);
        button->LoadAltImage(32876);
        button->EnableRadio(true);
        button->SetCaptionFont(font);
        const bool media = t.id == kTargetMediaIn || t.id == kTargetMediaOut;
        // MultiMedia starts chosen in both groups. ARM and FPGA are disabled below, so every
        // action's TargetIsMultiMedia check passes unless that state changes.
        button->SetChecked(media);
        button->SetCaptionColor(media ? skin::kAccent : skin::kText);
        if (!media) {
            // Only the multimedia boards take packages over the network.
            button->EnableButton(false);
            button->setEnabled(false);
        }
        bindControl(t.id, button);
        connect(button, &QAbstractButton::clicked, this, [this, id = t.id] { OnSelectTarget(id); });
        m_btnTarget[i++] = button;
    }

    struct Action {
        int id;
        const char *caption;
        int x;
        int y;
    };
    const Action actions[] = {{kGetVersionIn, "Get Version", 348, 150},
                              {kUpdateIn, "Update", 432, 150},
                              {kGetVersionOut, "Get Version", 348, 321},
                              {kUpdateOut, "Update", 432, 321}};
    for (const Action &a : actions) {
        auto *button = new CGdipButton(this);
        button->Create(QString::fromLatin1(a.caption), QRect(DluX(a.x), DluY(a.y), 80, 32), this, a.id);
        button->LoadStdImage(162);
        button->LoadAltImage(162);
        button->SetCaptionFont(font);
        button->SetCaptionColor(skin::kText); // a dark caption on the dark face looks disabled
        bindControl(a.id, button);
    }
    // The buttons are found again by the ids bound in the loop above.
    connect(controlAs<CGdipButton>(kUpdateIn), &QAbstractButton::clicked, this,
            [this] { OnUpdateBoards(BoardKind::Input); });
    connect(controlAs<CGdipButton>(kUpdateOut), &QAbstractButton::clicked, this,
            [this] { OnUpdateBoards(BoardKind::Display); });
    connect(controlAs<CGdipButton>(kGetVersionIn), &QAbstractButton::clicked, this,
            [this] { QueryBoardVersions(BoardKind::Input); });
    connect(controlAs<CGdipButton>(kGetVersionOut), &QAbstractButton::clicked, this,
            [this] { QueryBoardVersions(BoardKind::Display); });
}

void CUpdateDlg::SetBoardAddresses(AddressSource input, AddressSource display)
{
    m_inputAddress = std::move(input);
    m_displayAddress = std::move(display);
}

void CUpdateDlg::SetBoardPorts(std::uint16_t inputPort, std::uint16_t displayPort)
{
    m_inputPort = inputPort;
    m_displayPort = displayPort;
}

// ---------------------------------------------------------------- language and lists

void CUpdateDlg::ApplyLanguage()
{
    ApplyLangToDialog(this, *this, kDialogId);
    const QString language = GetCurLanguage();
    // The texts are replaced only for these three languages. Any other language keeps whatever
    // m_texts already held.
    if (language == QLatin1String("English") || language == QLatin1String("Chinese") ||
        language == QLatin1String("Russian")) {
        auto by = [](const char *english, const char *chinese, const char *russian) {
            return ByLanguage(QString::fromUtf8(english), QString::fromUtf8(chinese), QString::fromUtf8(russian));
        };
        m_texts = {by("List", "列表", ""),
                   by("Select file", "选择文件", "Выбрать файл"),
                   by("Version", "版本", "Версия"),
                   by("Rate of progress", "进度", "Ход"),
                   by("Input ", "输入", "Список входов"),
                   by("Output ", "输出", "Список выходов"),
                   by("Update Failed", "升级失败", "Ошибка обновления"),
                   by("Get Version Failed", "获取版本失败", "Версия не получена"),
                   by("Update Success,Restart The Destination Machine", "升级成功,请重启机器",
                      "Обновлено, перезапустите устройство"),
                   by("No board address", "无板卡地址", "Нет адреса платы")};
    }
    // Rows are rebuilt from the tables, outputs first and then inputs. FillInputSlots also clears
    // its own list before filling.
    ResetSlotLists();
    FillOutputSlots();
    FillInputSlots();
    update();
}

void CUpdateDlg::ResetSlotLists()
{
    for (auto &rows : m_slotRows)
        rows.clear();
    // Before Build only the stored rows are cleared, since Build sets the headers itself.
    if (m_built)
        ResetListWidgets();
}

void CUpdateDlg::ResetListWidgets()
{
    for (BoardKind kind : {BoardKind::Input, BoardKind::Display}) {
        QTableWidget *list = List(kind);
        // Raised around the rebuild, so any itemChanged these edits emit is ignored by
        // OnRowChanged.
        m_filling = true;
        list->clear();
        list->setRowCount(0);
        list->setColumnCount(4);
        const QString first = (kind == BoardKind::Input ? LanguageText(kTextInput) : LanguageText(kTextOutput)) +
                              LanguageText(kTextList);
        list->setHorizontalHeaderLabels(
            {first, LanguageText(kTextSelectFile), LanguageText(kTextVersion), LanguageText(kTextProgress)});
        list->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
        // The result texts are long: the file column gives the progress
        // column room, which takes the rest of the width.
        const int widths[] = {200, 230, 100, 170};
        for (int c = 0; c < 4; ++c)
            list->setColumnWidth(c, widths[c]);
        m_filling = false;
    }
}

void CUpdateDlg::AppendRow(BoardKind kind, const QString &text, PortId port)
{
    // The row is always stored, so a later Build or language change can replay it.
    m_slotRows[SlotIndex(kind)].push_back({text, port});
    if (m_built)
        AppendRowWidgets(kind, text, port);
}

void CUpdateDlg::AppendRowWidgets(BoardKind kind, const QString &text, PortId port)
{
    QTableWidget *list = List(kind);
    m_filling = true;
    const int row = list->rowCount();
    list->insertRow(row);
    for (int c = 0; c < 4; ++c) {
        auto *item = new QTableWidgetItem(c == 0 ? text : QString());
        item->setTextAlignment(Qt::AlignCenter);
        // Only column 0 is checkable. The other cells hold text written by SetCell.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (c == 0 ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
        if (c == 0) {
            item->setCheckState(Qt::Unchecked);
            item->setData(kPortRole, int(port));
            // Starts false to match Unchecked, so the first check counts as a change.
            item->setData(kWasCheckedRole, false);
        }
        list->setItem(row, c, item);
    }
    m_filling = false;
}

void CUpdateDlg::SetTables(const InputTable *inputs, const OutputTable *outputs)
{
    m_inputs = inputs;
    m_outputs = outputs;
}

void CUpdateDlg::FillInputSlots()
{
    // The input report may come again without a clearing between: the list
    // is made anew, never appended twice.
    m_slotRows[SlotIndex(BoardKind::Input)].clear();
    if (m_built)
        m_listInputs->setRowCount(0);
    // With no input table set, the input list stays empty.
    if (!m_inputs)
        return;
    for (const FirmwareSlotRow &row : InputSlotRows(*m_inputs))
        AppendRow(BoardKind::Input, row.text, row.port);
}

void CUpdateDlg::FillOutputSlots()
{
    if (!m_outputs)
        return;
    for (const FirmwareSlotRow &row : OutputSlotRows(*m_outputs))
        AppendRow(BoardKind::Display, row.text, row.port);
}

// Builds on first use, so callers may reach the lists before the dialog is shown.
QTableWidget *CUpdateDlg::List(BoardKind kind) const
{
    EnsureBuilt();
    return kind == BoardKind::Input ? m_listInputs : m_listOutputs;
}

QString CUpdateDlg::CellText(BoardKind kind, int row, int column) const
{
    const QTableWidgetItem *item = List(kind)->item(row, column);
    // Returns an empty string for a cell that does not exist.
    return item ? item->text() : QString();
}

void CUpdateDlg::SetCell(BoardKind kind, int row, int column, const QString &text)
{
    // A missing cell is skipped. The tool tip holds the full text, since results can be longer
    // than the column.
    if (QTableWidgetItem *item = List(kind)->item(row, column)) {
        item->setText(text);
        item->setToolTip(PlainToolTip(text));
    }
}

void CUpdateDlg::SetRowChecked(BoardKind kind, int row, bool checked)
{
    if (QTableWidgetItem *item = List(kind)->item(row, kColSlot))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool CUpdateDlg::IsRowChecked(BoardKind kind, int row) const
{
    const QTableWidgetItem *item = List(kind)->item(row, kColSlot);
    return item && item->checkState() == Qt::Checked;
}

// Returns the first row with that port, or -1 when none has it.
int CUpdateDlg::FindRow(BoardKind kind, PortId port) const
{
    const QTableWidget *list = List(kind);
    for (int row = 0; row < list->rowCount(); ++row) {
        const QTableWidgetItem *item = list->item(row, kColSlot);
        if (item && PortId(item->data(kPortRole).toInt()) == port)
            return row;
    }
    return -1;
}

bool CUpdateDlg::TargetIsMultiMedia(BoardKind kind) const
{
    EnsureBuilt();
    const auto *media = controlAs<CGdipButton>(kind == BoardKind::Input ? kTargetMediaIn : kTargetMediaOut);
    return media && media->GetChecked();
}

// ---------------------------------------------------------------- operator actions

void CUpdateDlg::OnSelectTarget(int buttonId)
{
    EnsureBuilt();
    // The clicked id picks its group, upper (0–2) or lower (3–5). Only that group's three buttons
    // change, and exactly one of them ends up checked.
    const bool upper = buttonId == kTargetArmIn || buttonId == kTargetFpgaIn || buttonId == kTargetMediaIn;
    const std::size_t first = upper ? 0 : 3;
    for (std::size_t i = first; i < first + 3; ++i) {
        CGdipButton *button = m_btnTarget[i];
        const bool chosen = ControlId(button) == buttonId;
        button->SetChecked(chosen);
        button->SetCaptionColor(chosen ? skin::kAccent : skin::kText);
    }
}

void CUpdateDlg::OnRowChanged(BoardKind kind, QTableWidgetItem *item)
{
    // Skips fills and changes to columns other than the slot column, such as SetCell writing file,
    // version or progress text.
    if (m_filling || item->column() != kColSlot)
        return;
    const bool checked = item->checkState() == Qt::Checked;
    const bool was = item->data(kWasCheckedRole).toBool();
    // Text changes in column 0 also emit itemChanged. Comparing with the stored state keeps only
    // real toggles.
    if (checked == was)
        return;
    {
        // setData emits itemChanged again, and the blocker stops that from re-entering this
        // method.
        const QSignalBlocker quiet(List(kind));
        item->setData(kWasCheckedRole, checked);
    }
    // Unchecking needs no board check, and neither does a target other than multimedia.
    if (!checked || !TargetIsMultiMedia(kind))
        return;
    const PortId port = PortId(item->data(kPortRole).toInt());
    // A port that is not a firmware board of this kind gets the message and is unchecked. That
    // re-enters here with checked false, stores false and returns at the test above.
    if (IsFirmwareBoard(kind, port))
        return;
    const QString text = kind == BoardKind::Input
                             ? ByLanguage(QStringLiteral("Select the EthIp Port"), QStringLiteral("选择网络输入端口"),
                                          QStringLiteral("Выберите порт Ethernet-входа"))
                             : ByLanguage(QStringLiteral("Select the Eth Display Board"),
                                          QStringLiteral("选择网络回显板"),
                                          QStringLiteral("Выберите Ethernet-плату вывода"));
    ShowMessage(this, text, Tips());
    item->setCheckState(Qt::Unchecked);
}

void CUpdateDlg::OnPickFile(BoardKind kind, int row, int column)
{
    // Only a double-click in the file column opens the chooser.
    if (row < 0 || column != kColFile || !m_pickFile)
        return;
    const QString path = m_pickFile(kind);
    // An empty path, as from a cancelled chooser, changes nothing.
    if (path.isEmpty() || !TargetIsMultiMedia(kind))
        return;
    // A package of another name is not for these boards: silently not taken.
    if (!IsExpectedPackage(kind, path))
        return;
    // A quick check when the file is chosen. The full read and hash come when Update is pressed.
    const PackageCheck check = CheckPackageHead(path);
    if (!check.ok()) {
        ShowMessage(this, RefusedText(path, check.problem), Tips());
        return;
    }
    // The file goes to every checked row, not to the clicked row. Double-clicking row 3 while rows
    // 0 and 1 are checked fills rows 0 and 1 only.
    QTableWidget *list = List(kind);
    for (int r = 0; r < list->rowCount(); ++r)
        if (IsRowChecked(kind, r))
            SetCell(kind, r, kColFile, path);
}

std::optional<FirmwareTarget> CUpdateDlg::TargetOf(BoardKind kind, int row) const
{
    const QTableWidgetItem *item = List(kind)->item(row, kColSlot);
    if (!item)
        return std::nullopt;
    FirmwareTarget target;
    target.kind = kind;
    target.port = PortId(item->data(kPortRole).toInt());
    // The TCP port comes per kind from SetBoardPorts.
    target.tcpPort = kind == BoardKind::Input ? m_inputPort : m_displayPort;
    const AddressSource &source = kind == BoardKind::Input ? m_inputAddress : m_displayAddress;
    // With no address source, or with text ParseBoardAddress refuses, there is no target. The port
    // is logged as 4 hex digits, so port 18 logs as 0x0012.
    const auto address = source ? ParseBoardAddress(source(target.port)) : std::nullopt;
    if (!address) {
        LogCommandText(QStringLiteral("Firmware: no usable board address for port 0x%1")
                           .arg(target.port, 4, 16, QLatin1Char('0')));
        return std::nullopt;
    }
    target.address = *address;
    return target;
}

void CUpdateDlg::OnUpdateBoards(BoardKind kind)
{
    if (!TargetIsMultiMedia(kind))
        return;
    std::vector<Pending> pending;
    bool missingFile = false;
    QTableWidget *list = List(kind);
    for (int row = 0; row < list->rowCount(); ++row) {
        if (!IsRowChecked(kind, row))
            continue;
        const QString path = CellText(kind, row, kColFile);
        if (path.isEmpty()) {
            missingFile = true; // rows after it are not started
            break;
        }
        const auto target = TargetOf(kind, row);
        // A row without an address shows the reason in its progress cell, and the remaining rows
        // still go on.
        if (!target) {
            SetCell(kind, row, kColProgress, LanguageText(kTextNoAddress));
            continue;
        }
        pending.push_back({*target, path, CellText(kind, row, kColSlot)});
    }
    // missingFile is captured by value. The message shows after the inspection, or at once when
    // nothing is pending.
    auto askForFile = [this, missingFile] {
        if (missingFile)
            ShowMessage(this,
                        ByLanguage(QStringLiteral("Please Select the Update File"), QStringLiteral("请选择升级文件"),
                                   QStringLiteral("Выберите файл обновления")),
                        Tips());
    };
    if (pending.empty()) {
        askForFile();
        return;
    }
    // The files are read whole for their SHA-256 on a thread of their own;
    // the confirmation follows on the window thread.
    std::vector<QString> paths;
    // Each distinct path is inspected once even when several rows share it. OnPackagesInspected
    // pairs checks[i] with paths[i].
    for (const Pending &p : pending)
        if (std::find(paths.begin(), paths.end(), p.path) == paths.end())
            paths.push_back(p.path);
    // The dialog stays disabled until the posted callback below calls JobEnded.
    JobStarted();
    // This callback runs off the window thread and only posts the real work to m_hop.
    m_jobs.StartInspection(paths, [this, pending, paths, askForFile](std::vector<PackageCheck> checks) {
        m_hop->Post([this, pending, paths, checks, askForFile] {
            OnPackagesInspected(pending, paths, checks);
            askForFile();
            JobEnded();
        });
    });
}

void CUpdateDlg::OnPackagesInspected(std::vector<Pending> pending, std::vector<QString> paths,
                                     std::vector<PackageCheck> checks)
{
    std::map<QString, PackageDigest> accepted;
    QString summary;
    // Stops at the shorter of paths and checks, so a path with no check is neither confirmed nor
    // uploaded.
    for (std::size_t i = 0; i < paths.size() && i < checks.size(); ++i) {
        if (!checks[i].ok()) {
            ShowMessage(this, RefusedText(paths[i], checks[i].problem), Tips());
            continue;
        }
        // Keyed by path, so each pending row finds its file's digest in the upload loop.
        accepted[paths[i]] = checks[i].digest;
        QStringList targets;
        for (const Pending &p : pending)
            if (p.path == paths[i])
                targets << QStringLiteral("  %1  %2").arg(p.slot, QString::fromStdString(p.target.address.to_string()));
        summary += ByLanguage(QStringLiteral("File: %1\nSize: %2 bytes\nSHA-256: %3\nTargets:\n%4\n"),
                              QStringLiteral("文件：%1\n大小：%2 字节\nSHA-256：%3\n目标：\n%4\n"),
                              QStringLiteral("Файл: %1\nРазмер: %2 байт\nSHA-256: %3\nПлаты:\n%4\n"))
                       .arg(paths[i])
                       .arg(checks[i].digest.size)
                       .arg(checks[i].digest.Sha256Hex(), targets.join(QLatin1Char('\n')));
    }
    // When every file was refused there is nothing to confirm, and the refusals have already been
    // shown.
    if (accepted.empty())
        return;
    const QString question = ByLanguage(QStringLiteral("Update these boards?\n\n"), QStringLiteral("升级以下板卡？\n\n"),
                                        QStringLiteral("Обновить эти платы?\n\n")) +
                             summary;
    // Any answer but Ok, including closing the box, starts no upload.
    if (ShowMessage(this, question, Tips(), QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
        LogCommandText(QStringLiteral("Firmware update cancelled"));
        return;
    }
    // One upload is started per pending row whose file was accepted. Each counts as a job, and
    // OnFirmwareEvent's Finished case ends one.
    for (const Pending &p : pending) {
        auto it = accepted.find(p.path);
        if (it == accepted.end())
            continue;
        LogCommandText(QStringLiteral("Firmware update: %1 (%2 bytes, SHA-256 %3) to %4 %5:%6")
                           .arg(p.path)
                           .arg(it->second.size)
                           .arg(it->second.Sha256Hex(), p.slot, QString::fromStdString(p.target.address.to_string()))
                           .arg(p.target.tcpPort));
        JobStarted();
        m_jobs.StartUpload(p.target, p.path, it->second);
    }
}

// Version queries are not counted as jobs, so the dialog stays enabled while they run. Rows
// without a file are queried too.
void CUpdateDlg::QueryBoardVersions(BoardKind kind)
{
    if (!TargetIsMultiMedia(kind))
        return;
    std::vector<FirmwareTarget> targets;
    QTableWidget *list = List(kind);
    for (int row = 0; row < list->rowCount(); ++row) {
        if (!IsRowChecked(kind, row))
            continue;
        if (const auto target = TargetOf(kind, row))
            targets.push_back(*target);
        else
            SetCell(kind, row, kColVersion, LanguageText(kTextVersionFailed));
    }
    if (!targets.empty())
        m_jobs.StartVersionQueries(std::move(targets));
}

// ---------------------------------------------------------------- reports of the threads

void CUpdateDlg::OnFirmwareEvent(const FirmwareEvent &event)
{
    // Events find their row by port. A port no longer listed, for instance after a language change
    // rebuilt the lists, updates no cell.
    const int row = FindRow(event.kind, event.port);
    switch (event.type) {
    case FirmwareEvent::Type::Progress:
        if (row >= 0)
            SetCell(event.kind, row, kColProgress, QStringLiteral("%1%").arg(event.percent));
        return;
    case FirmwareEvent::Type::Finished:
        // A Stopped outcome leaves the progress cell as it was, but like any Finished event it
        // still ends one job.
        if (row >= 0 && event.outcome != FirmwareOutcome::Stopped)
            SetCell(event.kind, row, kColProgress,
                    LanguageText(event.outcome == FirmwareOutcome::Succeeded ? kTextSuccess : kTextFailed));
        JobEnded();
        return;
    case FirmwareEvent::Type::Version:
        if (row >= 0)
            SetCell(event.kind, row, kColVersion, event.version);
        return;
    case FirmwareEvent::Type::VersionFailed:
        if (row >= 0)
            SetCell(event.kind, row, kColVersion, LanguageText(kTextVersionFailed));
        return;
    }
}

void CUpdateDlg::JobStarted()
{
    // Each start is meant to be matched by one JobEnded.
    ++m_activeJobs;
    setEnabled(false);
}

void CUpdateDlg::JobEnded()
{
    // The dialog comes back when the last job has ended, not the first.
    if (m_activeJobs > 0 && --m_activeJobs == 0)
        setEnabled(true);
    // Emitted on every end, including one that finds the count already at 0.
    emit jobEnded();
}

// ---------------------------------------------------------------- window

void CUpdateDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintBitmapBackground(this, painter);
}

void CUpdateDlg::keyPressEvent(QKeyEvent *event)
{
    // Enter and Escape never close the dialog.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace slate
