#pragma once

#include "shell/sync/ReadBackTally.h"
#include "shell/sync/ReadCopy.h"

#include <QString>

#include <functional>

namespace slate {

// Who asks for the processor's state to be read.
enum class ReadAsker {
    Operator,       // Upload Data, "read the processor" after a cut download
    PresetRecalled, // the operator (or the schedule runner) recalled a preset
    LinkOpened,     // the link came up (or back)
    ProcessorAsked, // the processor's data exchange asks for it
    LostChanges,    // Yes to the question after changes were not confirmed
};

// The operator's own reads: neither a download's end nor a cut choice is
// asked before them.
inline bool IsOperatorsRead(ReadAsker asker)
{
    return asker == ReadAsker::Operator || asker == ReadAsker::PresetRecalled;
}

// What the layout's owner asks of the model and the windows; each may be empty.
struct ShownLayoutHooks {
    // Empties the model: the operator opens a project.
    std::function<void(bool releaseBoards)> resetModel;
    // A read ended whose copy is to be shown: it replaces the model.
    std::function<void()> putReadInPlace;
    // A read ended whose copy is not shown.
    std::function<void()> dropRead;
    // The operator's own writer replaced the layout while a read ran or
    // waited to begin: the read stops, or never begins.
    std::function<void()> readOvertaken;
    // A download to the processor is under way.
    std::function<bool()> downloading;
    // The processor starts again (Reset To Default): a download under way
    // ends, nothing of it is cut, and no read waits for its end.
    std::function<void()> downloadAbandoned;
    // The operator is to choose what a cut download leaves: download
    // again, read the processor, or later (asked by the state sync). `asker`
    // is what brought the choice; the question names it.
    std::function<void(ReadAsker asker)> cutChoiceNeeded;
    // A read about to begin while a download is under way waits for its
    // end; `again` asks for it once more then.
    std::function<void(ReadAsker asker, std::function<void()> again)> readWaitsForDownload;
    // A read was asked for and has not begun: it waits in the pause after
    // its device-information request, for the processor's power-up, or for
    // a download's end.
    std::function<bool()> readWaiting;
    // A look ended because another writer replaced the layout.
    std::function<void()> lookEnded;
    std::function<void(const QString &line)> log;
};

// The one owner of where the layout on the canvas came from, and so of what
// may replace it and what the close may write over the project. Every writer
// of the model goes through it:
// - a read of the processor (a read-back, a recalled preset) fills a copy of
//   its own (ReadCopy); nothing shown changes while it runs. At its end
//   (ReadEnds) the copy is put in place when the read brought something to
//   show (a port list), else the layout stays as it was; reports no read
//   waits for are stored nowhere;
// - who may read is decided as the read begins (its request leaving, after
//   any pause before it), not when it was asked for: no read begins while a
//   download's exchange is open, and while a cut download is pending none
//   replaces the layout without the operator's choice (MayRead asks for it
//   instead);
// - a scene laid over the model for a look is told apart from the layout it
//   covers, and ends when another writer replaces the layout;
// - the operator's own writers (a project opened, a file applied, a new
//   project, a download, a save that makes the file the project, a reset)
//   make the layout theirs, and end a read under way or still in its pause.
// The close saves from it (AtClose). One owner thread (the window thread).
class ShownLayout {
public:
    enum class Source {
        Operator,   // the operator's project, scene or edits, or what they downloaded
        ReadWhole,  // read from the processor, whole
        ReadInPart, // read from the processor with parts lacking (Lacking)
    };
    // What the close does with the project file.
    struct CloseDecision {
        enum What {
            Save,     // the layout shown
            SaveKept, // the layout kept before an unkept look ("userPre.ini")
        } what = Save;
        // Only after the operator's Yes to a question naming what the read lacked.
        bool askInPart = false;
    };


    // Filled by the model (the reset) and the window's parts that follow it.
    ShownLayoutHooks &Hooks() { return hooks_; }

    Source source() const { return source_; }

    // ---- reads
    // Whether a read asked for by `asker` may begin now; asked where it
    // begins, as its request is handed to the link. While a download's
    // exchange is open none does: it waits for its end (`again` asks for it
    // then), but the read after lost changes is dropped with the changes
    // it would have read. With a cut download pending only the operator's
    // own reads; anyone else's brings the operator's choice instead.
    [[nodiscard]] bool MayRead(ReadAsker asker, std::function<void()> again = {});
    // A read sent its request: its reports are taken into its copy from now on.
    void ReadStarts();
    // A report of the processor's state came. False when no read takes it:
    // it is stored nowhere.
    [[nodiscard]] bool TakeReport();
    // The read waits for or takes reports.
    bool ReadTakesReports() const { return reading_; }
    // The read ended. Its copy is put in place when a report came and it
    // holds a port list to show, the layout whole when nothing lacks;
    // otherwise the layout and where it came from stay (false).
    bool ReadEnds(const ReadCopy &copy, const ReadBackTally::Missing &lacking);
    // The operator's own writer replaced the layout (or the operator closed
    // the link) while a read ran or waited to begin (in its pause, or for a
    // download's end): the read ends, and its copy is not shown.
    void ReadOvertaken();
    const ReadBackTally::Missing &Lacking() const { return lacking_; }

    // ---- downloads
    // The operator writes what is shown into the processor: it is theirs.
    void DownloadStarts();
    // The processor holds part of it; the layout stays until the operator
    // chooses (MayRead, the cut choice).
    void DownloadCut();
    // The whole download was confirmed, the operator chose to read, or the
    // layout was reset: nothing is left to choose.
    void DownloadCompleted();
    bool CutPending() const { return cut_ != Cut::None; }
    // The cut choice is asked for: true when it is to be asked now, which
    // is once the processor answers and while no other question of it is
    // open; otherwise it is due when the processor next answers.
    [[nodiscard]] bool CutChoiceDue(bool processorAnswers);
    void CutChoiceAnswered();
    bool CutQuestionOpen() const { return cut_ == Cut::QuestionOpen; }
    // Asked for while the processor did not answer: due at its next answer.
    bool CutChoiceWaiting() const { return cut_ == Cut::ChoiceWaiting; }

    // ---- the operator's layouts
    // A project opened: the model is emptied for it.
    void OperatorReplaces(bool releaseBoards);
    // The last project, shown as the program starts: the same, but a read
    // the link's coming up asked for, still in its pause, goes on over it,
    // as when the link comes up after the load.
    void StartProjectReplaces(bool releaseBoards);
    // Reset To Default: the model is emptied and the processor told to
    // start again; a download under way ends, and a cut one is over.
    void OperatorReset(bool releaseBoards);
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
    // A cut download: pending, its question waiting for the processor's
    // answer, or its question open.
    enum class Cut { None, Pending, ChoiceWaiting, QuestionOpen };

    void EndLook();
    void TakeOperatorsLayout();
    void log(const QString &line) const;

    ShownLayoutHooks hooks_;
    Source source_ = Source::Operator;
    ReadBackTally::Missing lacking_;
    bool reading_ = false;
    bool reported_ = false;
    Cut cut_ = Cut::None;
    bool look_ = false;
};

} // namespace slate
