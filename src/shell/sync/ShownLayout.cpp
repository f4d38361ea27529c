#include "shell/sync/ShownLayout.h"

namespace slate {

void ShownLayout::log(const QString &line) const
{
    if (hooks_.log)
        hooks_.log(line);
}

bool ShownLayout::MayRead(ReadAsker asker)
{
    if (cutPending_ && asker != ReadAsker::Operator) {
        // The processor holds part of a download: reading it over the
        // operator's layout is theirs to choose.
        log(QStringLiteral("ShownLayout: read waits for the choice after the cut download"));
        if (hooks_.cutChoiceNeeded)
            hooks_.cutChoiceNeeded(asker);
        return false;
    }
    if (asker == ReadAsker::LostChanges && hooks_.downloading && hooks_.downloading()) {
        log(QStringLiteral("ShownLayout: no read while a download is under way"));
        return false;
    }
    return true;
}

void ShownLayout::ReadStarts(bool emptyFirst)
{
    // A read that starts over while one runs keeps what the first replaced.
    if (!reading_)
        replaced_ = false;
    reading_ = true;
    emptyFirst_ = emptyFirst || emptyFirst_;
}

bool ShownLayout::TakeReport()
{
    if (!reading_)
        return false;
    if (replaced_)
        return true;
    replaced_ = true;
    source_ = Source::Reading;
    lacking_ = {};
    // What the processor holds is shown from now on, cut download or not.
    cutPending_ = false;
    cutChoiceWaiting_ = false;
    EndLook();
    if (emptyFirst_ && hooks_.resetModel)
        hooks_.resetModel(true);
    return true;
}

bool ShownLayout::ReadEnds(const ReadBackTally::Missing &lacking)
{
    const bool replaced = reading_ && replaced_;
    reading_ = false;
    emptyFirst_ = false;
    replaced_ = false;
    if (!replaced)
        return false;
    lacking_ = lacking;
    source_ = lacking.empty() ? Source::ReadWhole : Source::ReadInPart;
    return true;
}

void ShownLayout::DownloadStarts()
{
    OperatorChose();
}

void ShownLayout::DownloadCut()
{
    cutPending_ = true;
}

void ShownLayout::DownloadCompleted()
{
    cutPending_ = false;
    cutChoiceWaiting_ = false;
}

bool ShownLayout::CutChoiceDue(bool processorAnswers)
{
    if (!cutPending_ || cutQuestionOpen_)
        return false;
    if (!processorAnswers) {
        cutChoiceWaiting_ = true;
        return false;
    }
    cutChoiceWaiting_ = false;
    cutQuestionOpen_ = true;
    return true;
}

void ShownLayout::OperatorReplaces(bool releaseBoards)
{
    OperatorChose();
    if (hooks_.resetModel)
        hooks_.resetModel(releaseBoards);
}

void ShownLayout::OperatorChose()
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
    CloseDecision decision;
    // A read under way has emptied the layout and filled only part of it.
    if (reading_ && replaced_) {
        decision.what = CloseDecision::Keep;
        return decision;
    }
    // The layout kept before a look is the one the source tells of.
    decision.what = look_ ? CloseDecision::SaveKept : CloseDecision::Save;
    decision.askInPart = source_ == Source::ReadInPart;
    return decision;
}

} // namespace slate
