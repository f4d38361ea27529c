#pragma once

#include "controls/ControlIdMap.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace slate {

class CGdipButton;
class CPictureEx;

// The small window that shows what the program is busy with: a text, the busy
// animation and, for uploads, a progress bar; for work the operator may stop
// (a read of the processor), a Stop button, which Esc presses too. Created
// once, hidden until used.
class CProgressDlg : public QDialog, public ControlIdMap {
    Q_OBJECT
public:
    enum : int { kDialogId = 102, kPicture = 1098, kText = 1099, kProgressBar = 1340 };

    explicit CProgressDlg(QWidget *owner = nullptr);

    void SetText(const QString &text);
    QString Text() const;
    void ShowBar(int range, int pos);
    void HideBar();
    bool IsBarVisible() const;
    // The Stop button shown (labelled in the operator's language) or hidden.
    void OfferStop(bool offered);
    bool IsStopOffered() const;
    QProgressBar *Bar() const { return m_bar; }
    CGdipButton *StopButton() const { return m_stop; }
    CPictureEx *Picture() const { return m_picture; }

signals:
    // The operator pressed Stop or Esc while it was offered.
    void stopRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    CPictureEx *m_picture;
    QLabel *m_text;
    QProgressBar *m_bar;
    CGdipButton *m_stop;
};

} // namespace slate
