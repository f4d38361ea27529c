#include "device/files/ScheduleList.h"

#include "device/files/LeadingInt.h"
#include "device/files/PathText.h"
#include "device/files/Profile.h"
#include "device/files/TextFile.h"

namespace slate {

namespace {

constexpr int kFieldCount = 12;
constexpr int kFirstTextField = 10;

QByteArray storedText(QStringView text)
{
    // Every UTF-16 unit takes at least one byte of UTF-8: a longer text is
    // too long without converting it.
    if (text.size() > _SCHEDULE_INFO::kTextMaxBytes)
        return {};
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() > _SCHEDULE_INFO::kTextMaxBytes)
        return {};
    // The field is a C string: a zero ends it.
    if (const qsizetype zero = utf8.indexOf('\0'); zero >= 0)
        utf8.truncate(zero);
    return utf8;
}

// The scene a task loads: its file's name without the folder (either
// separator) and without ".sce".
QString sceneNameOfPath(const QString &path)
{
    QString name = path.mid(GetFolderOfPath(path).size());
    if (name.size() > 4 && name.endsWith(QLatin1String(".sce"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

// A field in double quotes starting at pos: its text and the position after
// the closing quote, or nullopt when it is not a well-formed quoted field
// (then it is read as it stands, as older files were). Text beyond what a
// task can hold is not kept: it would be stored empty all the same.
std::optional<std::pair<QString, qsizetype>> quotedField(QStringView line, qsizetype pos)
{
    if (pos >= line.size() || line[pos] != u'"')
        return std::nullopt;
    QString text;
    auto keep = [&text](QChar c) {
        if (text.size() <= _SCHEDULE_INFO::kTextMaxBytes)
            text.append(c);
    };
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        if (line[i] != u'"') {
            keep(line[i]);
            continue;
        }
        if (i + 1 < line.size() && line[i + 1] == u'"') {
            keep(u'"');
            ++i;
            continue;
        }
        if (i + 1 == line.size() || line[i + 1] == u',')
            return std::pair{text, i + 1};
        return std::nullopt;
    }
    return std::nullopt;
}

QString formatText(const QString &original)
{
    // A line end inside a text would split the task in two.
    const QString text = OneLineText(original);
    if (!text.contains(u',') && !text.startsWith(u'"'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool isDue(const _SCHEDULE_INFO &task, const QDate &date)
{
    switch (task.cycle) {
    case _SCHEDULE_INFO::EveryDay:
        return true;
    case _SCHEDULE_INFO::Once:
        return task.year == date.year() && task.month == date.month() && task.day == date.day();
    case _SCHEDULE_INFO::Weekly:
        return (task.weekdays >> (date.dayOfWeek() - 1)) & 1; // Monday is day 1, bit 0
    default:
        return false;
    }
}

} // namespace

void _SCHEDULE_INFO::SetPresetName(QStringView text)
{
    presetName = storedText(text);
}

void _SCHEDULE_INFO::SetScenePath(QStringView text)
{
    scenePath = storedText(text);
}

QString _SCHEDULE_INFO::PresetName() const
{
    return QString::fromUtf8(presetName);
}

QString _SCHEDULE_INFO::ScenePath() const
{
    return QString::fromUtf8(scenePath);
}

bool _SCHEDULE_INFO::SameNumbers(const _SCHEDULE_INFO &o) const
{
    return year == o.year && month == o.month && day == o.day && hour == o.hour
           && minute == o.minute && second == o.second && cycle == o.cycle
           && weekdays == o.weekdays && action == o.action && preset == o.preset;
}

bool ParseScheduleLine(QStringView line, _SCHEDULE_INFO &out)
{
    out = _SCHEDULE_INFO{};
    // Views into the line; only a quoted text is copied, into its own slot.
    std::array<QStringView, kFieldCount> fields;
    std::array<QString, kFieldCount - kFirstTextField> unquoted;
    qsizetype pos = 0;
    for (int i = 0; i < kFieldCount; ++i) {
        if (pos > line.size())
            return false; // the line ended before this field
        if (i >= kFirstTextField) {
            if (auto quoted = quotedField(line, pos)) {
                QString &slot = unquoted[std::size_t(i - kFirstTextField)];
                slot = std::move(quoted->first);
                fields[i] = slot;
                pos = quoted->second + 1;
                continue;
            }
        }
        qsizetype comma = line.indexOf(u',', pos);
        if (comma < 0)
            comma = line.size();
        fields[i] = line.sliced(pos, comma - pos);
        pos = comma + 1;
    }
    out.year = LeadingInt(fields[0]);
    out.month = LeadingInt(fields[1]);
    out.day = LeadingInt(fields[2]);
    out.hour = LeadingInt(fields[3]);
    out.minute = LeadingInt(fields[4]);
    out.second = LeadingInt(fields[5]);
    out.cycle = LeadingInt(fields[6]);
    out.weekdays = static_cast<std::uint8_t>(LeadingInt(fields[7]) & 0xFF);
    out.action = LeadingInt(fields[8]);
    out.preset = LeadingInt(fields[9]);
    out.SetPresetName(fields[10]);
    out.SetScenePath(fields[11]);
    return true;
}

QString FormatScheduleLine(const _SCHEDULE_INFO &t)
{
    QString line;
    for (const int n : {t.year, t.month, t.day, t.hour, t.minute, t.second, t.cycle,
                        static_cast<int>(t.weekdays), t.action, t.preset})
        line += QString::number(n) + QLatin1Char(',');
    line += formatText(t.PresetName()) + QLatin1Char(',');
    line += formatText(t.ScenePath()) + QLatin1Char(',');
    return line;
}

std::array<QString, 5> ScheduleRowTexts(const _SCHEDULE_INFO &task, const ScheduleTexts &texts)
{
    std::array<QString, 5> columns;
    switch (task.cycle) {
    case _SCHEDULE_INFO::EveryDay:
        columns[0] = texts[ScheduleText::EveryDay];
        columns[1] = texts[ScheduleText::Day];
        break;
    case _SCHEDULE_INFO::Weekly: {
        columns[0] = texts[ScheduleText::EveryWeek];
        QStringList days;
        for (int bit = 0; bit < 7; ++bit) {
            if ((task.weekdays >> bit) & 1)
                days.append(texts[static_cast<ScheduleText>(static_cast<int>(ScheduleText::Day1) + bit)]);
        }
        columns[1] = days.join(u',');
        break;
    }
    case _SCHEDULE_INFO::Once:
        columns[0] = texts[ScheduleText::Once];
        columns[1] = QString::asprintf("%04d-%02d-%02d", task.year, task.month, task.day);
        break;
    default:
        break;
    }
    columns[2] = QString::asprintf("%02d:%02d:%02d", task.hour, task.minute, task.second);
    if (task.action == _SCHEDULE_INFO::LoadScene) {
        columns[3] = texts[ScheduleText::ProcScene];
        columns[4] = sceneNameOfPath(task.ScenePath());
    } else if (task.action == _SCHEDULE_INFO::RecallPreset) {
        columns[3] = texts[ScheduleText::ProcPreset];
        columns[4] = task.PresetName();
    }
    return columns;
}

ScheduleFileRead ReadScheduleFile(const QString &path)
{
    ScheduleFileRead read;
    std::optional<DecodedText> decoded = TextFile::Read(path);
    if (!decoded)
        return read;
    // Line by line in the decoded text, without a copy of every line; each
    // line that is a task goes to `task`.
    const QStringView text = decoded->text;
    const auto eachTask = [text](auto &&task) {
        _SCHEDULE_INFO parsed;
        ForEachTextLine(text, [&](QStringView line) {
            return !ParseScheduleLine(line, parsed) || task(parsed);
        });
    };
    // Counted first, so that a file of too many tasks costs no room for them.
    qsizetype count = 0;
    eachTask([&count](const _SCHEDULE_INFO &) { return ++count <= kMaxScheduleTasks; });
    if (count > kMaxScheduleTasks) {
        read.outcome = ScheduleFileRead::TooManyTasks;
        return read;
    }
    read.tasks.reserve(count);
    eachTask([&read](const _SCHEDULE_INFO &task) {
        read.tasks.append(task);
        return true;
    });
    read.outcome = ScheduleFileRead::Loaded;
    return read;
}

bool ScheduleList::LoadFromFile(const QString &path)
{
    ScheduleFileRead read = ReadScheduleFile(path);
    if (read.outcome != ScheduleFileRead::Loaded)
        return false;
    tasks = std::move(read.tasks);
    return true;
}

bool ScheduleList::SaveToFile(const QString &path) const
{
    QStringList lines;
    lines.reserve(tasks.size());
    for (const _SCHEDULE_INFO &task : tasks)
        lines.append(FormatScheduleLine(task));
    return TextFile::WriteUtf16Lines(path, lines);
}

const _SCHEDULE_INFO *FindDueSchedule(ScheduleList &list, const QDateTime &now)
{
    const qint64 nowSecs = now.toSecsSinceEpoch();
    qint64 from = nowSecs;
    if (list.lastChecked && *list.lastChecked <= nowSecs) {
        if (nowSecs - *list.lastChecked <= kMaxScheduleCatchUpSeconds)
            from = *list.lastChecked + 1;
        else
            list.lastStarted = _SCHEDULE_INFO{}; // that second is long past
    }

    for (qint64 at = from; at <= nowSecs; ++at) {
        const QDateTime moment = now.addSecs(at - nowSecs);
        const QTime time = moment.time();
        const int secondOfDay = time.hour() * 3600 + time.minute() * 60 + time.second();
        const _SCHEDULE_INFO *candidate = nullptr;
        for (const _SCHEDULE_INFO &task : list.tasks) {
            if (task.SecondOfDay() == secondOfDay)
                candidate = &task;
        }
        if (!candidate) {
            list.lastStarted = _SCHEDULE_INFO{};
            continue;
        }
        if (candidate->SameNumbers(list.lastStarted))
            continue; // started already in this second
        if (isDue(*candidate, moment.date())) {
            list.lastStarted = *candidate;
            list.lastChecked = at;
            return &list.lastStarted;
        }
    }
    list.lastChecked = nowSecs;
    return nullptr;
}

const _SCHEDULE_INFO *FindDueSchedule(ScheduleList &list)
{
    return FindDueSchedule(list, QDateTime::currentDateTime());
}

} // namespace slate
