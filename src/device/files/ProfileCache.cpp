#include "device/files/ProfileCache.h"

#include "device/files/ProfileIndex.h"
#include "device/files/TextFile.h"
#include "platform/LegacyCodePage.h"
#include "platform/LoopTurn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <memory>
#include <mutex>

#include <sys/stat.h>
#include <time.h>

namespace slate {

namespace {

constexpr int kMaxCachedFiles = 16;

// What tells one state of a file from another without reading it.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    friend bool operator==(const FileStamp &a, const FileStamp &b)
    {
        return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size
               && a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec
               && a.changed.tv_sec == b.changed.tv_sec && a.changed.tv_nsec == b.changed.tv_nsec;
    }
};

FileStamp stampOf(const QString &path)
{
    struct stat st {};
    FileStamp stamp;
    // A file compiled into the program never changes.
    if (path.startsWith(QLatin1Char(':'))) {
        stamp.exists = QFileInfo::exists(path);
        return stamp;
    }
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = st.st_mtim;
    stamp.changed = st.st_ctim;
    return stamp;
}

bool notBefore(const timespec &a, const timespec &b)
{
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec >= b.tv_nsec);
}

// The clock the file system stamps files with, at its own coarse step.
timespec fileClockNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}

struct Entry {
    FileStamp stamp;
    QByteArray codePage; // the code page the file was decoded in; empty when none was used
    bool isText = true;
    std::shared_ptr<const ProfileIndex> index;
    quint64 lastUse = 0;
    quint64 checkedTurn = 0; // the loop turn in which the stamp was last compared
};

struct Loaded {
    Entry entry;
    bool trusted = false; // false: the file changed in the tick it was read
};

std::optional<Loaded> load(const QString &path)
{
    Loaded out;
    const timespec readStart = fileClockNow();
    out.entry.stamp = stampOf(path);
    if (!out.entry.stamp.exists) {
        out.entry.index = std::make_shared<const ProfileIndex>();
    } else {
        auto decoded = TextFile::Read(path);
        if (!decoded)
            return std::nullopt;
        if (decoded->encoding == TextEncoding::CodePage)
            out.entry.codePage = decoded->codePage;
        out.entry.isText = decoded->reliable;
        out.entry.index = std::make_shared<const ProfileIndex>(std::move(decoded->text));
    }
    // A write in the same tick as the read could leave every stamp as it was.
    out.trusted = !notBefore(out.entry.stamp.modified, readStart) && !notBefore(out.entry.stamp.changed, readStart);
    return out;
}

class Cache {
public:
    // The entry when it still holds: without looking at the file when it was
    // looked at in this turn of the loop, else when the stamp is the same.
    const Entry *Find(const QString &key, quint64 turn, const FileStamp *stamp)
    {
        auto found = entries_.find(key);
        if (found == entries_.end())
            return nullptr;
        const bool sameFile = stamp ? found->stamp == *stamp : turn != 0 && found->checkedTurn == turn;
        if (!sameFile || (!found->codePage.isEmpty() && found->codePage != platform::legacyCodePage())) {
            if (stamp)
                entries_.erase(found);
            return nullptr;
        }
        found->checkedTurn = turn;
        found->lastUse = ++uses_;
        return &*found;
    }

    void Keep(const QString &key, Entry entry)
    {
        if (!entries_.contains(key) && entries_.size() >= kMaxCachedFiles) {
            auto oldest = entries_.begin();
            for (auto it = entries_.begin(); it != entries_.end(); ++it)
                if (it->lastUse < oldest->lastUse)
                    oldest = it;
            entries_.erase(oldest);
        }
        entry.lastUse = ++uses_;
        entries_.insert(key, std::move(entry));
    }

    void Forget(const QString &key) { entries_.remove(key); }

    std::mutex lock;

private:
    QHash<QString, Entry> entries_;
    quint64 uses_ = 0;
};

Cache &cache()
{
    static Cache instance;
    return instance;
}

QString cacheKey(const QString &path)
{
    // QFileInfo is the slow way for the absolute paths the program uses.
    if (path.startsWith(u'/') || path.startsWith(u':'))
        return path;
    return QFileInfo(path).absoluteFilePath();
}

struct Held {
    std::shared_ptr<const ProfileIndex> index;
    bool isText = true;
};

std::optional<Held> held(const QString &path)
{
    const QString key = cacheKey(path);
    const quint64 turn = platform::CurrentLoopTurn();
    Cache &c = cache();
    {
        std::lock_guard lock(c.lock);
        if (const Entry *entry = c.Find(key, turn, nullptr))
            return Held{entry->index, entry->isText};
    }
    const FileStamp stamp = stampOf(path);
    {
        std::lock_guard lock(c.lock);
        if (const Entry *entry = c.Find(key, turn, &stamp))
            return Held{entry->index, entry->isText};
    }
    // Read outside the cache's lock: other files' lookups go on meanwhile.
    auto loaded = load(path);
    if (!loaded)
        return std::nullopt;
    Held out{loaded->entry.index, loaded->entry.isText};
    if (loaded->trusted) {
        loaded->entry.checkedTurn = turn;
        std::lock_guard lock(c.lock);
        c.Keep(key, std::move(loaded->entry));
    }
    return out;
}

} // namespace

std::optional<QString> CachedProfileValue(const QString &path, QStringView section, QStringView key)
{
    const auto file = held(path);
    if (!file)
        return std::nullopt;
    return file->index->Value(section, key);
}

std::optional<bool> CachedProfileIsText(const QString &path)
{
    const auto file = held(path);
    if (!file)
        return std::nullopt;
    return file->isText;
}

std::optional<bool> CachedProfileHasLineLongerThan(const QString &path, qsizetype chars)
{
    const auto file = held(path);
    if (!file)
        return std::nullopt;
    return file->index->HasLineLongerThan(chars);
}

std::optional<bool> CachedProfileReadsAsNothing(const QString &path)
{
    const auto file = held(path);
    if (!file)
        return std::nullopt;
    return file->index->ReadsAsNothing();
}

void ForgetCachedProfile(const QString &path)
{
    std::lock_guard lock(cache().lock);
    cache().Forget(cacheKey(path));
}

} // namespace slate
