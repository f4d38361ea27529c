#include "shell/sync/ShownLayout.h"

namespace slate {

void ShownLayout::log(const QString &line) const
{
    if (hooks_.log)
        hooks_.log(line);
}

bool ShownLayout::MayRead(ReadAsker asker, std::function<void()> again)
{
    if (hooks_.downloading && hooks_.downloading()) {
        // What the download sends stays what it copied when it began, and
        // changes found lost during it are the download's to tell.
        if (asker == ReadAsker::LostChanges) {
            log(QStringLiteral("ShownLayout: no read while a download is under way"));
            return false;
        }
        log(QStringLiteral("ShownLayout: the read waits for the download's end"));
        if (hooks_.readWaitsForDownload)
            hooks_.readWaitsForDownload(asker, std::move(again));
        return false;
    }
    if (cut_ != Cut::None && !IsOperatorsRead(asker)) {
        // The processor holds part of a download: reading it over the
        // operator's layout is theirs to choose.
        log(QStringLiteral("ShownLayout: read waits for the choice after the cut download"));
        if (hooks_.cutChoiceNeeded)
            hooks_.cutChoiceNeeded(asker);
        return false;
    }
    return true;
}

void ShownLayout::ReadStarts()
{
    // A read that starts over fills a new copy.
    reading_ = true;
    reported_ = false;
}

bool ShownLayout::TakeReport()
{
    if (!reading_)
        return false;
    reported_ = true;
    return true;
}

bool ShownLayout::ReadEnds(const ReadCopy &copy, const ReadBackTally::Missing &lacking)
{
    const bool shown = reading_ && reported_ && copy.HoldsPorts();
    const bool anythingCame = reading_ && reported_;
    reading_ = false;
    reported_ = false;
    if (!shown) {
        if (anythingCame)
            log(QStringLiteral("ShownLayout: the read brought no port list; the layout stays"));
        if (hooks_.dropRead)
            hooks_.dropRead();
        return false;
    }
    source_ = lacking.empty() ? Source::ReadWhole : Source::ReadInPart;
    lacking_ = lacking;
    // What the processor holds is shown from now on, cut download or not.
    cut_ = Cut::None;
    EndLook();
    if (hooks_.putReadInPlace)
        hooks_.putReadInPlace();
    return true;
}

void ShownLayout::ReadOvertaken()
{
    // A read that has not begun yet would begin over the writer's layout.
    const bool waiting = hooks_.readWaiting && hooks_.readWaiting();
    if (!reading_ && !waiting)
        return;
    log(reading_ ? QStringLiteral("ShownLayout: the layout was replaced during the read; the read is not shown")
                 : QStringLiteral("ShownLayout: the layout was replaced before the read began; it does not"));
    reading_ = false;
    reported_ = false;
    if (hooks_.dropRead)
        hooks_.dropRead();
    if (hooks_.readOvertaken)
        hooks_.readOvertaken();
}

void ShownLayout::DownloadStarts()
{
    OperatorChose();
}

void ShownLayout::DownloadCut()
{
    if (cut_ == Cut::None)
        cut_ = Cut::Pending;
}

void ShownLayout::DownloadCompleted()
{
    cut_ = Cut::None;
}

bool ShownLayout::CutChoiceDue(bool processorAnswers)
{
    if (cut_ == Cut::None || cut_ == Cut::QuestionOpen)
        return false;
    if (!processorAnswers) {
        cut_ = Cut::ChoiceWaiting;
        return false;
    }
    cut_ = Cut::QuestionOpen;
    return true;
}

void ShownLayout::CutChoiceAnswered()
{
    if (cut_ == Cut::QuestionOpen)
        cut_ = Cut::Pending;
}

void ShownLayout::OperatorReplaces(bool releaseBoards)
{
    OperatorChose();
    if (hooks_.resetModel)
        hooks_.resetModel(releaseBoards);
}

void ShownLayout::StartProjectReplaces(bool releaseBoards)
{
    if (reading_)
        ReadOvertaken();
    TakeOperatorsLayout();
    if (hooks_.resetModel)
        hooks_.resetModel(releaseBoards);
}

void ShownLayout::OperatorReset(bool releaseBoards)
{
    // The processor is told to start again too: nothing of a download,
    // under way or cut, is left to finish or to choose.
    if (hooks_.downloadAbandoned)
        hooks_.downloadAbandoned();
    DownloadCompleted();
    OperatorReplaces(releaseBoards);
}

void ShownLayout::OperatorChose()
{
    ReadOvertaken();
    TakeOperatorsLayout();
}

void ShownLayout::TakeOperatorsLayout()
{
    source_ = Source::Operator;
    lacking_ = {};
    EndLook();
}

void ShownLayout::LookLoaded()
{
    look_ = true;
}

void ShownLayout::LookKept()
{
    look_ = false;
    source_ = Source::Operator;
    lacking_ = {};
}

void ShownLayout::LookLeft()
{
    // The layout before it is back, from wherever it came.
    look_ = false;
}

void ShownLayout::EndLook()
{
    if (!std::exchange(look_, false))
        return;
    log(QStringLiteral("ShownLayout: the look ended, the layout was replaced"));
    if (hooks_.lookEnded)
        hooks_.lookEnded();
}

ShownLayout::CloseDecision ShownLayout::AtClose() const
{
    // A read under way changed nothing shown: the layout shown is decided
    // as it would be without it.
    CloseDecision decision;
    decision.what = look_ ? CloseDecision::SaveKept : CloseDecision::Save;
    decision.askInPart = source_ == Source::ReadInPart;
    return decision;
}

} // namespace slate
