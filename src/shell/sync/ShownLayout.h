#pragma once

#include "shell/sync/ReadBackTally.h"

#include <QString>

#include <functional>

namespace slate {

// Who asks for the processor's state to be read.
enum class ReadAsker {
    Operator,       // Upload Data, a preset recalled, "read the processor" after a cut download
    LinkOpened,     // the link came up (or back)
    ProcessorAsked, // the processor's data exchange asks for it
    LostChanges,    // Yes to the question after changes were not confirmed
};

// What the layout's owner asks of the model and the windows; each may be empty.
struct ShownLayoutHooks {
    // Empties the model: the read's first report replaces the layout, or
    // the operator opens a project.
    std::function<void(bool releaseBoards)> resetModel;
    // A download to the processor is under way.
    std::function<bool()> downloading;
    // The operator is to choose what a cut download leaves: download
    // again, read the processor, or later (asked by the state sync). `asker`
    // is what brought the choice; the question names it.
    std::function<void(ReadAsker asker)> cutChoiceNeeded;
    // A look ended because another writer replaced the layout.
    std::function<void()> lookEnded;
    std::function<void(const QString &line)> log;
};

// The one owner of where the layout on the canvas came from, and so of what
// may replace it and what the close may write over the project. Every writer
// of the model goes through it:
// - a read of the processor (a read-back, a recalled preset) replaces the
//   layout only when its first report comes (TakeReport), so a read that
//   gets nothing leaves the layout as it was; reports no read waits for are
//   stored nowhere;
// - while a cut download is pending, no read replaces the layout without the
//   operator's choice (MayRead asks for it instead);
// - a scene laid over the model for a look is told apart from the layout it
//   covers, and ends when another writer replaces the layout;
// - the operator's own writers (a project opened, a file applied, a new
//   project, a download, a save that makes the file the project) make the
//   layout theirs.
// The close saves from it (AtClose). One owner thread (the window thread).
class ShownLayout {
public:
    enum class Source {
        Operator,   // the operator's project, scene or edits, or what they downloaded
        ReadWhole,  // read from the processor, whole
        ReadInPart, // read from the processor with parts lacking (Lacking)
        Reading,    // a read under way has begun replacing it
    };
    // What the close does with the project file.
    struct CloseDecision {
        enum What {
            Save,     // the layout shown
            SaveKept, // the layout kept before an unkept look ("userPre.ini")
            Keep,     // nothing: a read under way had replaced the layout; the project stays as it was
        } what = Save;
        // Only after the operator's Yes to a question naming what the read lacked.
        bool askInPart = false;
    };


    // Filled by the model (the reset) and the window's parts that follow it.
    ShownLayoutHooks &Hooks() { return hooks_; }

    Source source() const { return source_; }

    // ---- reads
    // Whether a read asked for by `asker` may start now. With a cut download
    // pending only the operator's own choice reads; anyone else's request
    // brings the operator's choice instead. Changes found lost during a
    // download are the download's to tell: no read then.
    [[nodiscard]] bool MayRead(ReadAsker asker);
    // A read sent its request: its reports are taken from now on. With
    // `emptyFirst` its first report empties the model (a read-back that
    // starts over, a recalled preset).
    void ReadStarts(bool emptyFirst);
    // A report of the processor's state came. False when no read takes it:
    // it is stored nowhere. The first report of a read replaces the layout.
    [[nodiscard]] bool TakeReport();
    // The read waits for or takes reports.
    bool ReadTakesReports() const { return reading_; }
    // A report of the present read replaced the layout.
    bool ReadReplaced() const { return reading_ && replaced_; }
    // The read ended: the layout it replaced is whole when nothing lacks. A
    // read that replaced nothing leaves the layout and where it came from
    // (false).
    bool ReadEnds(const ReadBackTally::Missing &lacking);
    const ReadBackTally::Missing &Lacking() const { return lacking_; }

    // ---- downloads
    // The operator writes what is shown into the processor: it is theirs.
    void DownloadStarts();
    // The processor holds part of it; the layout stays until the operator
    // chooses (MayRead, the cut choice).
    void DownloadCut();
    // The whole download was confirmed, or the operator chose to read.
    void DownloadCompleted();
    bool CutPending() const { return cutPending_; }
    // The cut choice is asked for: true when it is to be asked now, which
    // is once the processor answers and while no other question of it is
    // open; otherwise it is due when the processor next answers.
    [[nodiscard]] bool CutChoiceDue(bool processorAnswers);
    void CutChoiceAnswered() { cutQuestionOpen_ = false; }
    bool CutQuestionOpen() const { return cutQuestionOpen_; }
    // Asked for while the processor did not answer: due at its next answer.
    bool CutChoiceWaiting() const { return cutChoiceWaiting_ && cutPending_ && !cutQuestionOpen_; }

    // ---- the operator's layouts
    // A project opened: the model is emptied for it.
    void OperatorReplaces(bool releaseBoards);
    // A file applied for use, a new project, a save making its file the
    // project: what is shown is the operator's layout.
    void OperatorChose();

    // ---- looks
    // A scene laid over the layout for a look; the layout before it was kept.
    void LookLoaded();
    // The operator kept the look on leaving it: it is their layout now.
    void LookKept();
    // The layout before the look was brought back.
    void LookLeft();
    // A look is shown that the operator has not kept, and nothing replaced it since.
    bool HoldsUnkeptLook() const { return look_; }

    // ---- the close
    CloseDecision AtClose() const;

private:
    void EndLook();
    void log(const QString &line) const;

    ShownLayoutHooks hooks_;
    Source source_ = Source::Operator;
    ReadBackTally::Missing lacking_;
    bool reading_ = false;
    bool emptyFirst_ = false;
    bool replaced_ = false;
    bool cutPending_ = false;
    bool cutQuestionOpen_ = false;
    bool cutChoiceWaiting_ = false;
    bool look_ = false;
};

} // namespace slate
