#pragma once

#include "controls/ControlIdMap.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace slate {

class CPictureEx;

// The small window that shows what the program is busy with: a text, the busy
// animation and, for uploads, a progress bar. Created once, hidden until used.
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
    QProgressBar *Bar() const { return m_bar; }
    CPictureEx *Picture() const { return m_picture; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    CPictureEx *m_picture;
    QLabel *m_text;
    QProgressBar *m_bar;
};

} // namespace slate
