#pragma once

#include "controls/ControlIdMap.h"
#include "projects/NewProjectWizard.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QRect>

#include <functional>
#include <optional>

class QLabel;
class QFrame;

namespace slate {

class CMyEdit;
class CGdipButton;

// The project page: name, location (with a folder browser) and screen type.
class CGuideOneDlg : public QWidget, public ControlIdMap {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 143,
        kLabelName = 1129,
        kEditName = 1020,
        kLabelLocation = 1130,
        kEditLocation = 1025,
        kButtonBrowse = 1162,
    };
    static constexpr QRect kLedArea{130, 80, 60, 30};
    static constexpr QRect kLcdArea{130, 110, 60, 30};

    explicit CGuideOneDlg(NewProjectWizard &wizard, QWidget *parent = nullptr);
    CMyEdit *NameEdit() const { return m_editName; }
    CMyEdit *LocationEdit() const { return m_editLocation; }
    // The folder browser (tests replace it); empty: cancelled.
    void SetFolderChooser(std::function<QString()> chooser) { m_chooseFolder = std::move(chooser); }
    void OnBrowse();
    void ChooseType(bool lcd);
    void ApplyLanguage();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    NewProjectWizard &m_wizard;
    CMyEdit *m_editName = nullptr;
    CMyEdit *m_editLocation = nullptr;
    CGdipButton *m_btnBrowse = nullptr;
    QString m_screenTypeText;
    std::function<QString()> m_chooseFolder;
    QHash<QString, QImage> m_pictures; // read at the first paint that draws them, kept
};

// The screen page: the number of screens, their arrangement and, for LCD
// walls, the seams between them.
class CGuideThreeDlg : public QWidget, public ControlIdMap {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 145,
        kLabelScreens = 1131,
        kEditScreens = 1163,
        kLabelTop = 32925,
        kLabelLeft = 32927,
        kLabelBottom = 32926,
        kLabelRight = 32928,
        kEditTop = 32933,
        kEditLeft = 32932,
        kEditBottom = 32931,
        kEditRight = 32930,
        kLine = 32934,
        kPixels1 = 32954,
        kPixels2 = 32955,
        kPixels3 = 32956,
        kPixels4 = 32957,
    };

    explicit CGuideThreeDlg(NewProjectWizard &wizard, QWidget *parent = nullptr);
    CMyEdit *ScreenEdit() const { return m_editScreens; }
    CMyEdit *SeamEdit(int id) const;
    // Reads the screen number into the wizard; shows its message.
    void CheckScreenCount();
    void ShowSeamControls(bool show);
    // Box k of the arrangement list, as painted.
    QRect BoxRect(int k) const;
    // Copies the edits into the wizard.
    void Collect();
    void Refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    NewProjectWizard &m_wizard;
    CMyEdit *m_editScreens = nullptr;
    std::vector<QWidget *> m_seamControls;
    QHash<QString, QImage> m_pictures; // read at the first paint that draws them, kept
};

// The new-project wizard (dialog 142): the two pages one after the other,
// "Next" and "Previous" as pictures at the bottom. Finishing creates the
// project's folder and empty file; Enter and Escape never end it.
class CGuideDlg : public QDialog, public ControlIdMap {
    Q_OBJECT
public:
    enum : int { kDialogId = 142 };
    static constexpr QRect kNextArea{300, 400, 46, 46};
    static constexpr QRect kPreviousArea{235, 400, 46, 46};

    CGuideDlg(QWidget *owner, int maxScreens);

    NewProjectWizard &Wizard() { return m_wizard; }
    CGuideOneDlg *ProjectPage() const { return m_pageOne; }
    CGuideThreeDlg *ScreenPage() const { return m_pageThree; }
    // The Next and Previous pictures as clicked.
    void OnNext();
    void OnPrevious();
    const std::optional<NewProject> &Result() const { return m_wizard.Result(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showPage();

    NewProjectWizard m_wizard;
    CGuideOneDlg *m_pageOne = nullptr;
    CGuideThreeDlg *m_pageThree = nullptr;
    bool m_nextDown = false;
    bool m_previousDown = false;
    QHash<QString, QImage> m_pictures; // read at the first paint that draws them, kept
};

} // namespace slate
