/*
 * Uploads background bitmaps to the processor one slot at a time. Each queued job's file is
 * checked, then its slot is erased, a picture header is sent, and the rows go out in chunks, each
 * waiting for an acknowledged offset. An end command closes the slot. The phase moves from Erasing
 * to HeaderPause to Transferring as OnEraseDone, OnTimer and OnUploadStatus are called, and those
 * calls are ignored in any other phase. A failure in any phase goes through SkipSlot to the next
 * job, and the run ends in EndRun when the queue empties or the link is lost.
 */
#include "overlays/BackgroundUpload.h"

#include "device/files/CommandLog.h"
#include "device/files/SettingsFile.h"
#include "overlays/BackgroundCommands.h"

#include <QFileInfo>
#include <QStringList>

namespace slate {

namespace {

QString fileProblemText(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return ByLanguage(QStringLiteral("The file %1 is not a 24 or 32-bit bitmap the processor can take.").arg(name),
                      QStringLiteral("文件 %1 不是机器可用的24位或32位位图。").arg(name),
                      QStringLiteral("Файл %1 не является 24- или 32-битным рисунком BMP, который принимает устройство.")
                          .arg(name));
}

QString openFailText()
{
    return ByLanguage(QStringLiteral("Open Picture File Fail!"), QStringLiteral("打开图片文件失败!"),
                      QStringLiteral("Не удалось открыть файл изображения!"));
}

} // namespace

// An empty result means the file opened and ReadBmpInfo accepted its header; otherwise the text
// says which of those two checks failed.
QString BackgroundFileProblem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return openFailText();
    if (!ReadBmpInfo(file))
        return fileProblemText(path);
    return {};
}

QString LinkLostBackgroundsText(const std::vector<BackgroundUploadJob> &notStored)
{
    // A long list is cut: the operator needs its size and its start.
    constexpr std::size_t kNamedAtMost = 12;
    QStringList lines{
        ByLanguage(QStringLiteral("The link to the processor was lost: these background pictures were not stored:"),
                   QStringLiteral("与机器的连接已断开：以下底图未保存："),
                   QStringLiteral("Связь с устройством потеряна: эти фоновые изображения не сохранены:"))};
    for (std::size_t i = 0; i < notStored.size(); ++i) {
        // With 15 jobs, the first 12 are named and the thirteenth line reads "- and 3 more".
        if (i == kNamedAtMost) {
            lines << ByLanguage(QStringLiteral("- and %1 more"), QStringLiteral("- 另有 %1 张"),
                                QStringLiteral("- и ещё %1"))
                         .arg(notStored.size() - kNamedAtMost);
            break;
        }
        const BackgroundUploadJob &job = notStored[i];
        // The slot is shown one-based, so slot 0 reads as index 1.
        lines << ByLanguage(QStringLiteral("- %1, index %2: %3"), QStringLiteral("- %1，图号 %2：%3"),
                            QStringLiteral("- %1, номер %2: %3"))
                     .arg(job.name)
                     .arg(job.slot + 1)
                     .arg(QFileInfo(job.path).fileName());
    }
    return lines.join(QLatin1Char('\n'));
}

BackgroundUpload::BackgroundUpload(BackgroundUploadLink link, OverlayTimers timers, BackgroundUploadView view)
    : link_(std::move(link)), timers_(std::move(timers)), view_(std::move(view))
{
}

BackgroundUpload::~BackgroundUpload() = default;

// Every language's text takes the current job's name, so this only makes sense while a slot is
// being handled.
QString BackgroundUpload::OutputText(const char *english, const char *chinese, const char *russian) const
{
    return ByLanguage(QString::fromUtf8(english).arg(current_.name), QString::fromUtf8(chinese).arg(current_.name),
                      QString::fromUtf8(russian).arg(current_.name));
}

bool BackgroundUpload::Start(std::vector<BackgroundUploadJob> jobs)
{
    // A second start during a run, or an empty list, leaves all state untouched and returns false.
    if (running_ || jobs.empty())
        return false;
    jobs_.assign(jobs.begin(), jobs.end());
    // Two progress steps per job: three jobs give a range of 6.
    totalSteps_ = 2 * int(jobs_.size());
    steps_ = 0;
    slotNumber_ = 0;
    running_ = true;
    NextSlot();
    return true;
}

void BackgroundUpload::NextSlot()
{
    // Resetting phase and pending here means a late acknowledgement or timer for the previous slot
    // finds nothing to act on.
    phase_ = Phase::Idle;
    pending_ = false;
    CloseFile();
    while (!jobs_.empty()) {
        BackgroundUploadJob job = jobs_.front();
        jobs_.pop_front();
        current_ = job;
        // Never erase a slot the file cannot fill.
        const QString problem = BackgroundFileProblem(job.path);
        // Skipped files still count, so each slot's progress steps stay tied to its position in
        // the run.
        ++slotNumber_;
        if (!problem.isEmpty()) {
            if (view_.slotStarted)
                view_.slotStarted(job);
            if (view_.message)
                view_.message(problem);
            continue;
        }
        EraseSlot(job);
        return;
    }
    // The queue is exhausted, whether by uploads or by skips.
    EndRun();
}

void BackgroundUpload::EraseSlot(const BackgroundUploadJob &job)
{
    // The erase is sent without a departure notice; the erase timer bounds the wait for
    // OnEraseDone.
    link_.sendCommand(CMD_BACKGROUND_UPLOAD, BackgroundEraseParams(job.port, job.slot), {});
    timers_.arm(kTimerErase, kErasePeriodMs);
    phase_ = Phase::Erasing;
    // Each slot counts its own resends.
    retryCount_ = 0;
    retryOffset_ = 0;
    const QString text =
        QStringLiteral("%1%2,%3%4 ...").arg(texts_.erasePrefix, job.name, texts_.indexPrefix).arg(job.slot + 1);
    if (view_.enablePanel)
        view_.enablePanel(false);
    // Two steps a slot, erase and transfer, whatever became of the slots before.
    steps_ = 2 * slotNumber_ - 1;
    if (view_.progress)
        view_.progress(text, totalSteps_, steps_ - 1);
    if (view_.slotStarted)
        view_.slotStarted(job);
}

void BackgroundUpload::OnEraseDone(int portIndex, int card, int slot, bool erased)
{
    // Only the answer for the slot being erased counts; a late one for an
    // earlier slot, or one after the time-out, is not it.
    if (phase_ != Phase::Erasing || portIndex != PortIndexOf(current_.port) || card != PortCardOf(current_.port) ||
        slot != current_.slot) {
        LogCommandText(QStringLiteral("Erase answer ignored: port %1 card %2 slot %3\n").arg(portIndex).arg(card).arg(slot));
        return;
    }
    timers_.kill(kTimerErase);
    if (!erased) {
        SkipSlot(OutputText("The Output Port:%1 Erase Error, skip this port!", "输出口:%1 擦除出错, 跳过此端口!",
                            "Выход %1: ошибка стирания, выход пропущен!"));
        return;
    }
    if (view_.slotFilling)
        view_.slotFilling(current_);
    // The file was closed after the check in NextSlot, so it is reopened and its header is read
    // again.
    CloseFile();
    file_.setFileName(current_.path);
    std::optional<BmpInfo> info;
    if (file_.open(QIODevice::ReadOnly))
        info = ReadBmpInfo(file_);
    if (!info) {
        // The file changed since it was checked: this slot cannot be filled.
        SkipSlot(openFailText());
        return;
    }
    info_ = *info;
    stream_ = std::make_unique<BmpRowStream>(file_, info_);
    phase_ = Phase::HeaderPause;
    // The pause lies on the wire: the header may wait its turn in the queue.
    const std::uint64_t header = ++headers_;
    auto departed = [this, alive = std::weak_ptr<bool>(alive_), header](std::int64_t departedMs) {
        if (alive.expired() || header != headers_ || phase_ != Phase::HeaderPause)
            return;
        timers_.arm(kTimerHeaderPause, MsLeftAfter(departedMs, kHeaderPauseMs, link_.now ? link_.now() : departedMs));
    };
    link_.sendCommand(CMD_BACKGROUND_UPLOAD, BackgroundHeaderParams(current_.port, current_.slot, info_.width, info_.height),
                      std::move(departed));
}

void BackgroundUpload::BeginTransfer()
{
    phase_ = Phase::Transferring;
    pending_ = false;
    offset_ = 0;
    length_ = 0;
    // The first chunk's unused bytes are 0xFF, later ones 0x00.
    chunk_.fill(0xFF);
    std::size_t got = 0;
    // A read failure skips the slot without sending the end command.
    if (!stream_->Read(chunk_.data(), chunk_.size(), got)) {
        SkipSlot(openFailText());
        return;
    }
    SendChunk(0, int(got));
    steps_ = 2 * slotNumber_;
    ShowPercent();
}

void BackgroundUpload::SendChunk(std::int64_t offset, int length)
{
    offset_ = offset;
    length_ = length;
    pendingOffset_ = offset;
    pendingLength_ = length;
    // A copy of the chunk and its offset and length are kept, so a time-out can resend the same
    // bytes even after chunk_ is refilled.
    resend_ = chunk_;
    pending_ = true;
    timers_.arm(kTimerAck, kAckPeriodMs);
    link_.sendChunk(int(offset), length, chunk_);
}

void BackgroundUpload::ShowPercent()
{
    if (!view_.progress || !stream_)
        return;
    // Percent is computed from rows started over the picture height: 300 of 600 rows shows 50%.
    const int rows = stream_->AtEnd() ? info_.height : stream_->RowsStarted();
    const int percent = int(std::int64_t(rows) * 100 / info_.height);
    view_.progress(QStringLiteral("%1 %2%").arg(texts_.title).arg(percent), totalSteps_, steps_ - 1);
}

void BackgroundUpload::OnUploadStatus(int status, std::int64_t offset)
{
    // An answer counts only in Transferring with a chunk pending, status 0 and the pending offset.
    // Anything else is dropped, and the acknowledgement timer keeps running toward a resend.
    if (phase_ != Phase::Transferring || !pending_ || status != 0 || offset != pendingOffset_)
        return;
    pending_ = false;
    timers_.kill(kTimerAck);
    Advance();
}

void BackgroundUpload::Advance()
{
    ShowPercent();
    // The stream is exhausted: 100% is shown, the end command is sent, and the next job starts.
    if (stream_->AtEnd()) {
        if (view_.progress)
            view_.progress(QStringLiteral("%1 100%").arg(texts_.title), totalSteps_, steps_);
        CloseFile();
        link_.sendCommand(CMD_BACKGROUND_UPLOAD, BackgroundEndParams(), {});
        NextSlot();
        return;
    }
    chunk_.fill(0x00);
    std::size_t got = 0;
    if (!stream_->Read(chunk_.data(), chunk_.size(), got)) {
        SkipSlot(openFailText());
        return;
    }
    // Chunks are contiguous: the next offset is the previous offset plus its length.
    SendChunk(offset_ + length_, int(got));
}

void BackgroundUpload::OnTimer(int id)
{
    // The timer is killed first; each one that should fire again is rearmed explicitly.
    timers_.kill(id);
    switch (id) {
    case kTimerErase:
        if (phase_ == Phase::Erasing)
            SkipSlot(OutputText("The Output Port:%1 Erase Time Out, skip this port!", "输出口:%1 擦除超时, 跳过此端口!",
                                "Выход %1: время стирания истекло, выход пропущен!"));
        break;
    case kTimerHeaderPause:
        if (phase_ == Phase::HeaderPause)
            BeginTransfer();
        break;
    case kTimerAck:
        if (phase_ != Phase::Transferring || !pending_)
            break;
        // The count restarts whenever a different offset times out. The first chunk, at offset 0,
        // matches the starting retryOffset_ of 0, so it is resent four times (counts 1 to 4) and
        // the fifth time-out skips the slot. A later offset first resets to 0, so it gets five
        // resends.
        if (retryCount_ > 3) {
            SkipSlot(OutputText("The Output Port:%1 Send Data Time Out, skip this port!",
                                "输出口:%1 发送数据超时, 跳过此端口!",
                                "Выход %1: время передачи данных истекло, выход пропущен!"));
            break;
        }
        link_.sendChunk(int(pendingOffset_), pendingLength_, resend_);
        if (pendingOffset_ == retryOffset_) {
            ++retryCount_;
        } else {
            retryOffset_ = pendingOffset_;
            retryCount_ = 0;
        }
        timers_.arm(kTimerAck, kAckPeriodMs);
        break;
    default: break;
    }
}

void BackgroundUpload::SkipSlot(const QString &text)
{
    // No end command for a skipped slot; a late acknowledgement finds nothing pending.
    timers_.kill(kTimerAck);
    timers_.kill(kTimerErase);
    timers_.kill(kTimerHeaderPause);
    pending_ = false;
    retryCount_ = 0;
    retryOffset_ = 0;
    CloseFile();
    if (view_.message)
        view_.message(text);
    NextSlot();
}

std::vector<BackgroundUploadJob> BackgroundUpload::OnLinkLost()
{
    if (!running_)
        return {};
    // The slot in progress is listed first, followed by every queued job; an idle upload returns
    // an empty list.
    std::vector<BackgroundUploadJob> notStored{current_};
    notStored.insert(notStored.end(), jobs_.begin(), jobs_.end());
    timers_.kill(kTimerAck);
    timers_.kill(kTimerErase);
    timers_.kill(kTimerHeaderPause);
    pending_ = false;
    EndRun();
    return notStored;
}

void BackgroundUpload::EndRun()
{
    // EndRun re-enables the panel and closes the progress display whether the run finished or was
    // cut off.
    phase_ = Phase::Idle;
    running_ = false;
    jobs_.clear();
    CloseFile();
    if (view_.closeProgress)
        view_.closeProgress();
    if (view_.enablePanel)
        view_.enablePanel(true);
    if (view_.finished)
        view_.finished();
}

void BackgroundUpload::CloseFile()
{
    // The stream reads from file_, so it is dropped before the file is closed.
    stream_.reset();
    if (file_.isOpen())
        file_.close();
}

} // namespace slate
