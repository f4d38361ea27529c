/*
 * Writes the input table into a project file's sections and reads it back in two steps.
 * InputSectionsReader gathers entries into LoadedInputs and checks the signal records in Finish.
 * Apply then hands the result to a callback, which InputProjectSection points at
 * ApplyLoadedInputs. The reader keeps running state between entries (the last IPPORT, a pending
 * area, one shared signal record), so it relies on keys arriving in the order the save writes
 * them.
 */
#include "inputs/InputProjectSection.h"

#include "device/files/IniDoc.h"
#include "device/files/LeadingInt.h"

#include <map>
#include <memory>
#include <set>

namespace slate {

namespace {

const QString kNumber = QStringLiteral("INPUTNUMBER");
const QString kPorts = QStringLiteral("INPUTPORT");
const QString kAreas = QStringLiteral("4KAREASIGNALINFO");
const QString kSignals = QStringLiteral("SIGNALINFO");
// What the processor never reported of an input, in its INPUTPORT section:
// written only for an input that has such, so a file of inputs read whole
// is as it always was, and a reader that does not know them skips them.
const QString kSignalUnreported = QStringLiteral("SIGNALUNREPORTED");
const QString kAreasUnreported = QStringLiteral("AREASUNREPORTED");

QString Num(long long value) { return QString::number(value); }

// Only entries whose ownHeader is set count as members of a family; Entry ignores the rest.
bool InFamily(const ProjectEntry &entry, const QString &family)
{
    return entry.family == family && entry.ownHeader;
}

// The signal keys in the order they are written, with their fields.
struct SignalKey {
    const char *key;
    // Pointer to the _SIGNAL_INFO member the key reads and writes, so one table drives both saving
    // and SignalEntry.
    std::int32_t _SIGNAL_INFO::*field;
};
// MATRIXOPID must stay last: SignalEntry stores a record only when that key arrives, so a key
// moved after it would miss that record.
constexpr SignalKey kSignalKeys[] = {
    {"INPUTPORT", &_SIGNAL_INFO::INPUTPORT},         {"SIGNALHACTIVE", &_SIGNAL_INFO::SIGNALHACTIVE},
    {"SIGNALVACTIVE", &_SIGNAL_INFO::SIGNALVACTIVE}, {"CROPONOFF", &_SIGNAL_INFO::CROPONOFF},
    {"CROPHS", &_SIGNAL_INFO::CROPHS},               {"CROPVS", &_SIGNAL_INFO::CROPVS},
    {"CROPHACTIVE", &_SIGNAL_INFO::CROPHACTIVE},     {"CROPVACTIVE", &_SIGNAL_INFO::CROPVACTIVE},
    {"CROPHORG", &_SIGNAL_INFO::CROPHORG},           {"CROPVORG", &_SIGNAL_INFO::CROPVORG},
    {"BRIGHTNESS", &_SIGNAL_INFO::BRIGHTNESS},       {"CONTRAST", &_SIGNAL_INFO::CONTRAST},
    {"SATURATION", &_SIGNAL_INFO::SATURATION},       {"SHARPNESS", &_SIGNAL_INFO::SHARPNESS},
    {"RED", &_SIGNAL_INFO::RED},                     {"GREEN", &_SIGNAL_INFO::GREEN},
    {"BLUE", &_SIGNAL_INFO::BLUE},                   {"MATRIXCONNECT", &_SIGNAL_INFO::MATRIXCONNECT},
    {"MATRIXIPID", &_SIGNAL_INFO::MATRIXIPID},       {"MATRIXOPID", &_SIGNAL_INFO::MATRIXOPID},
};

struct AreaKey {
    const char *key;
    std::uint16_t _AREA4K_INFO::*field;
};
constexpr AreaKey kAreaKeys[] = {
    {"W_Hs", &_AREA4K_INFO::W_Hs},           {"W_Vs", &_AREA4K_INFO::W_Vs},
    {"W_Hactive", &_AREA4K_INFO::W_Hactive}, {"W_Vactive", &_AREA4K_INFO::W_Vactive},
    {"W_Stand_Hact", &_AREA4K_INFO::W_Stand_Hact}, {"W_Stand_Vact", &_AREA4K_INFO::W_Stand_Vact},
};

// The areas of a four-area input the processor never reported, as a file of
// it holds them. Its areas go into the file with its signal record: one
// whose signal was never reported and that has no record has none there.
std::uint8_t UnreportedAreasOf(const _INPUT_INFO &input)
{
    // Without a port, or for a port that is not four-area, there is nothing to mark.
    if (!input.port || PortTypeMaskOf(input.port->id) != PortType::FourK)
        return 0;
    // Without a signal record none of the input's area sections is written, so every area counts
    // as unreported.
    if (!input.signal && input.signalUnreported)
        return kEveryAreaUnreported;
    return input.unreportedAreas & kEveryAreaUnreported;
}

} // namespace

void SaveInputsToProject(IniDoc *doc, std::span<const _INPUT_INFO> inputs)
{
    if (!doc)
        return;
    doc->SetValue(kNumber, QStringLiteral("NUMBER"), Num(qsizetype(inputs.size())));
    for (std::size_t j = 0; j < inputs.size(); ++j) {
        const _INPUT_INFO &input = inputs[j];
        if (!input.port)
            continue;
        // Sections are numbered by table index from 0, so the third input writes INPUTPORT-2.
        // IPPORT comes first because the reader ties the section's later keys to it.
        const QString section = QStringLiteral("INPUTPORT-%1").arg(j);
        doc->SetValue(section, QStringLiteral("IPPORT"), Num(input.port->id));
        doc->SetValue(section, QStringLiteral("PORTNAME"), input.port->name);
        doc->SetValue(section, QStringLiteral("PORTSRC"), Num(input.PORTSRC));
        if (input.signalUnreported)
            doc->SetValue(section, kSignalUnreported, Num(1));
        if (const std::uint8_t areas = UnreportedAreasOf(input))
            doc->SetValue(section, kAreasUnreported, Num(areas));
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const _INPUT_INFO &input = inputs[i];
        // Area sections need a port, to test for four-area, and a signal record, whose INPUTPORT
        // every area section repeats.
        if (!input.port || !input.signal || PortTypeMaskOf(input.port->id) != PortType::FourK)
            continue;
        for (int a = 0; a < kAreasPer4kInput; ++a) {
            // The index plus one in two digits, then the area digit: input index 2, area 3 gives
            // 4KAREASIGNALINFO-033. The reader takes the area from the last digit.
            const QString section = QStringLiteral("4KAREASIGNALINFO-%1%2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(a);
            doc->SetValue(section, QStringLiteral("INPUTPORT"), Num(input.signal->INPUTPORT));
            for (const AreaKey &k : kAreaKeys)
                doc->SetValue(section, QString::fromLatin1(k.key), Num(input.areas[std::size_t(a)].*k.field));
        }
    }
    for (std::size_t j = 0; j < inputs.size(); ++j) {
        if (!inputs[j].signal)
            continue;
        const QString section = QStringLiteral("SIGNALINFO-%1").arg(j);
        for (const SignalKey &k : kSignalKeys)
            doc->SetValue(section, QString::fromLatin1(k.key), Num((*inputs[j].signal).*k.field));
    }
}

InputSectionsReader::InputSectionsReader(ProjectLoadKind kind,
                                         std::function<void(const LoadedInputs &, ProjectLoadReport &)> apply)
    : m_kind(kind), m_apply(std::move(apply))
{
}

QStringList InputSectionsReader::Families() { return {kNumber, kPorts, kAreas, kSignals}; }

// A signal section is named by its INPUTPORT key, not by its number.
bool InputSectionsReader::NumberedFamily(QStringView family) const
{
    return family == kPorts || family == kAreas;
}

void InputSectionsReader::Entry(const ProjectEntry &entry, ProjectLoadReport &report)
{
    if (entry.family == kNumber && entry.section == kNumber) {
        m_loaded.count = ProjectCount(LeadingInt(entry.value));
    } else if (InFamily(entry, kPorts)) {
        if (entry.key == QLatin1String("IPPORT"))
            m_listedPorts.insert(std::uint16_t(LeadingInt(entry.value) & kPortIdentityMask));
        PortEntry(entry, report);
    } else if (InFamily(entry, kAreas)) {
        AreaEntry(entry);
    } else if (InFamily(entry, kSignals)) {
        SignalEntry(entry);
    }
}

void InputSectionsReader::Finish(ProjectLoadReport &report)
{
    // A signal is stored on the input of its port, one an input: one on a
    // port the file does not list, or a second for one port, is not held by
    // what the load shows, and a save would lose it.
    QSet<std::uint16_t> signalled;
    // A port with several records is reported once for each record after the first. A record on an
    // unlisted port is reported as unlisted, never as a duplicate.
    for (const _SIGNAL_INFO &s : m_loaded.signalRecords) {
        const auto port = std::uint16_t(s.id & kPortIdentityMask);
        if (!m_listedPorts.contains(port))
            report.Damaged(QStringLiteral("the signal of input port %1, which the file does not list").arg(s.id));
        else if (signalled.contains(port))
            report.Damaged(QStringLiteral("two signals of input port %1").arg(s.id));
        signalled.insert(port);
    }
}

void InputSectionsReader::PortEntry(const ProjectEntry &entry, ProjectLoadReport &report)
{
    if (entry.key == QLatin1String("IPPORT")) {
        // IPPORT opens a section's input: the later keys of the same section use this port, and
        // the section id guards the marks.
        m_portId = PortId(LeadingInt(entry.value) & 0xFFFF);
        m_portSection = entry.sectionId;
        return;
    }
    const bool signalMark = entry.key == kSignalUnreported;
    if (signalMark || entry.key == kAreasUnreported) {
        // A mark names the input of its own section.
        if (entry.sectionId != m_portSection)
            return;
        const int value = LeadingInt(entry.value);
        const int most = signalMark ? 1 : kEveryAreaUnreported;
        // A mark no input could hold: all of it unreported.
        if (value < 0 || value > most)
            report.Clamped(entry.section, entry.key);
        // Out-of-range values become the largest allowed: SIGNALUNREPORTED=7 counts as 1, and
        // AREASUNREPORTED=-2 counts as kEveryAreaUnreported.
        const int marked = value < 0 || value > most ? most : value;
        LoadedInputs::Unreported mark{m_portId};
        if (signalMark)
            mark.signal = marked != 0;
        else
            mark.areas = std::uint8_t(marked);
        // Marks are kept apart and applied last in ApplyLoadedInputs, after the signals and areas
        // they qualify.
        m_loaded.unreported.push_back(mark);
        return;
    }
    // A file laid over the model keeps the table's ports.
    if (m_kind != ProjectLoadKind::Full)
        return;
    if (entry.key == QLatin1String("PORTNAME")) {
        _PORT_INFO port;
        port.id = m_portId;
        port.index = std::uint32_t(std::max(entry.number, 0));
        port.name = entry.value.toString();
        m_loaded.ports.push_back(port);
    } else if (entry.key == QLatin1String("PORTSRC")) {
        m_loaded.portSources.emplace_back(entry.number, std::uint8_t(LeadingInt(entry.value) & 0xFF));
    }
}

void InputSectionsReader::AreaEntry(const ProjectEntry &entry)
{
    if (entry.key == QLatin1String("INPUTPORT")) {
        // An area is complete only when the next INPUTPORT or Apply arrives, so the pending one is
        // stored here first.
        if (m_area)
            m_loaded.areas.push_back(*m_area);
        m_area.reset();
        // The last decimal digit of the section number is the area: 33 gives area 3 and areaNumber
        // 4. The input comes from the INPUTPORT value, not from the leading digits.
        const int area = entry.number % 10;
        // An area out of range leaves nothing pending, so the other keys of this section are
        // dropped.
        if (area < 0 || area >= kAreasPer4kInput)
            return;
        LoadedInputs::Area a;
        a.input = PortId(LeadingInt(entry.value) & 0xFFFF);
        a.area = area;
        a.values.areaNumber = std::uint8_t(area + 1);
        a.values.portIndex = std::uint8_t(PortIndexOf(a.input));
        m_area = a;
        return;
    }
    if (!m_area)
        return;
    for (const AreaKey &k : kAreaKeys)
        if (entry.key == QLatin1String(k.key))
            m_area->values.*k.field = std::uint16_t(LeadingInt(entry.value) & 0xFFFF);
}

void InputSectionsReader::SignalEntry(const ProjectEntry &entry)
{
    for (const SignalKey &k : kSignalKeys) {
        if (entry.key != QLatin1String(k.key))
            continue;
        // m_signal is never reset between sections, so a key missing from a section keeps the
        // value of the record before it.
        m_signal.*k.field = LeadingInt(entry.value);
        if (k.field == &_SIGNAL_INFO::INPUTPORT)
            m_signal.id = PortId(m_signal.INPUTPORT & 0xFFFF);
        // Reaching MATRIXOPID stores a copy of the record; a section without that key adds no
        // record.
        if (k.field == &_SIGNAL_INFO::MATRIXOPID)
            m_loaded.signalRecords.push_back(m_signal);
        return;
    }
}

void InputSectionsReader::Apply(ProjectLoadReport &report)
{
    // The last area section has no INPUTPORT after it, so it is stored here.
    if (m_area) {
        m_loaded.areas.push_back(*m_area);
        m_area.reset();
    }
    // Only a full load counts as the whole table; the marks then apply without the file having
    // given that input's signal or areas.
    m_loaded.wholeTable = m_kind == ProjectLoadKind::Full;
    if (m_apply)
        m_apply(m_loaded, report);
}

void ApplyLoadedInputs(const LoadedInputs &loaded, InputTable &inputs, const InputLoadHooks &hooks,
                       ProjectLoadReport &report)
{
    // A negative count means the file had no INPUTNUMBER, and AllocInputTable is not called.
    if (loaded.count >= 0)
        inputs.AllocInputTable(loaded.count);
    // Before the ports are told: a 4K input's default name follows its source.
    for (const auto &[index, source] : loaded.portSources)
        if (_INPUT_INFO *input = inputs.at(index))
            input->PORTSRC = source;
    for (_PORT_INFO port : loaded.ports) {
        const QString section = QStringLiteral("INPUTPORT-%1").arg(port.index);
        if (port.index >= inputs.count()) {
            report.Skip(section, QStringLiteral("no such input"));
            continue;
        }
        port.total = std::uint32_t(inputs.count());
        inputs.SetInputPortInfo(port);
        if (hooks.portLoaded)
            hooks.portLoaded(port);
    }
    // What the file gave of each input, for the marks that go with it.
    std::map<const _INPUT_INFO *, std::uint8_t> areasGiven;
    std::set<const _INPUT_INFO *> signalGiven;
    for (const LoadedInputs::Area &a : loaded.areas) {
        _INPUT_INFO *input = inputs.FindInputByPortId(a.input);
        if (!input) {
            report.Skip(QStringLiteral("4KAREASIGNALINFO"), QStringLiteral("input 0x%1 not in the table")
                                                                 .arg(a.input, 4, 16, QLatin1Char('0')));
            continue;
        }
        _AREA4K_INFO values = a.values;
        // sourceKind comes from the input's PORTSRC, which the portSources loop above has already
        // set from the file.
        values.sourceKind = input->PORTSRC;
        input->areas[std::size_t(a.area)] = values;
        // The area number passed on is 1-based, while a.area and the bit are 0-based: a.area 2
        // passes 3 and sets bit 0b100.
        input->AreaHeld(a.area + 1);
        areasGiven[input] |= std::uint8_t(1u << a.area);
    }
    for (const _SIGNAL_INFO &s : loaded.signalRecords) {
        if (_INPUT_INFO *input = inputs.FindInputByPortId(s.id)) {
            input->SetInputSignalInfo(s);
            signalGiven.insert(input);
        }
        // The hook runs even for a record whose port names no input in the table.
        if (hooks.signalLoaded)
            hooks.signalLoaded(s);
    }
    for (const LoadedInputs::Unreported &mark : loaded.unreported) {
        _INPUT_INFO *input = inputs.FindInputByPortId(mark.input);
        if (!input)
            continue;
        // On a laid-over load, the signal mark is set only if the same file gave that input's
        // signal record.
        if (mark.signal && (loaded.wholeTable || signalGiven.count(input) != 0))
            input->signalUnreported = true;
        // Area marks are cut to the areas given and ORed in: a mark of 0b1111 with only areas 0
        // and 2 read adds 0b0101.
        const std::uint8_t given = loaded.wholeTable ? kEveryAreaUnreported : areasGiven[input];
        input->unreportedAreas |= std::uint8_t(mark.areas & given);
    }
}

ProjectSectionWrite InputProjectSection::CaptureSave(const ProjectSaveOptions &)
{
    // The table is copied now, so the closure writes the table as it was at capture, whatever
    // changes later.
    auto copy = std::make_shared<std::vector<_INPUT_INFO>>(m_inputs.entries().begin(), m_inputs.entries().end());
    return [copy](IniDoc &doc) { SaveInputsToProject(&doc, *copy); };
}

std::unique_ptr<ProjectSectionReader> InputProjectSection::NewReader(const ProjectLoadOptions &options)
{
    return std::make_unique<InputSectionsReader>(
        options.kind, [this](const LoadedInputs &loaded, ProjectLoadReport &report) {
            ApplyLoadedInputs(loaded, m_inputs, m_hooks, report);
        });
}

} // namespace slate
