#pragma once

#include "controls/ControlIdMap.h"
#include "overlays/CaptionPanelModel.h"
#include "overlays/PanelTimers.h"

#include <QDialog>
#include <QImage>

#include <map>
#include <memory>

class QPlainTextEdit;
class QTimer;

namespace slate {

class CDropButton;
class CGdipButton;
class CListCtrlCl;
class oRealEdit;

// The caption settings panel: one channel at a time, its text or picture,
// font, colours and alphas, scrolling, area, switch and outputs, with the
// local preview. The decisions are the model's; this window shows them and
// passes the operator's input on. Created hidden; shown by the menu command.
class MSubTitleDlg : public QDialog, public ControlIdMap {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 32898,
        kPreview = 33098,
        kGroupSettings = 33099,
        kLabelWidth = 33100,
        kLabelHeight = 33101,
        kEditWidth = 33102,
        kEditHeight = 33103,
        kEditText = 33104,
        kSwitch = 33105,
        kBrowse = 33106,
        kForeground = 33107,
        kFont = 33108,
        kBackground = 33109,
        kSave = 33110,
        kLabelSpeed = 33115,
        kLabelDirection = 33116,
        kGroupPreview = 33117,
        kGroupText = 33122,
        kLabelBackAlpha = 33123,
        kLabelForeAlpha = 33136,
        kInitialize = 33133,
        kOutputList = 33163,
        kDropDirection = 65393,
        kDropSpeed = 65394,
        kDropBackAlpha = 65395,
        kDropChannel = 65396,
        kDropForeAlpha = 65397,
    };

    MSubTitleDlg(OutputTable &outputs, CaptionPanelHooks hooks, QWidget *owner = nullptr);
    ~MSubTitleDlg() override;

    CaptionPanelModel &Model() { return *m_model; }
    // The menu command: shown, the list filled, the processor asked.
    void Open();
    void ApplyLanguage();
    // The texts the model speaks with (messages, upload progress), which
    // follow every switch; the window's own follow at its next show.
    void ApplyModelLanguage();
    // Its controls are built at the first show.
    void setVisible(bool visible) override;
    void RefreshFromModel();

    // The choosers the window runs; tests replace them.
    void SetFontChooser(std::function<std::optional<QFont>(const QFont &)> choose) { m_chooseFont = std::move(choose); }
    void SetColourChooser(std::function<std::optional<std::uint32_t>(std::uint32_t colorRef)> choose)
    {
        m_chooseColour = std::move(choose);
    }
    void SetFileChooser(std::function<std::optional<QString>()> choose) { m_chooseFile = std::move(choose); }
    void SetCloseQuestion(std::function<CaptionPanelModel::Answer(const QString &)> ask) { m_ask = std::move(ask); }

    CDropButton *Drop(int id) const;
    CListCtrlCl *OutputList() const { return m_list; }
    QPlainTextEdit *TextEdit() const { return m_text; }
    // Where the caption is drawn in the local preview.
    QRect CaptionRect() const;
    bool IsTimerActive(int id) const { return m_timers.IsActive(id); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void RelabelControls();
    void BuildControls();
    CGdipButton *AddButton(int id, const QString &text, const QRect &rect);
    CDropButton *AddDrop(int id, const QRect &rect);
    void FillDropLists();
    void PlaceDropLists();
    void FitListColumns();
    QRect PreviewBox() const;
    void DrawCaption(QPainter &painter);

    std::unique_ptr<CaptionPanelModel> m_model;
    PanelTimers m_timers{this, [this](int id) { m_model->OnTimer(id); }};
    CListCtrlCl *m_list = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QImage m_background;
    QFont m_labelFont;
    QFont m_textFont;
    QString m_pictureLoaded; // the picture m_picture was read from
    QImage m_picture;
    bool m_refreshing = false;
    bool m_dragging = false;
    int m_dragStart = 0;
    std::function<std::optional<QFont>(const QFont &)> m_chooseFont;
    std::function<std::optional<std::uint32_t>(std::uint32_t)> m_chooseColour;
    std::function<std::optional<QString>()> m_chooseFile;
    std::function<CaptionPanelModel::Answer(const QString &)> m_ask;
};

} // namespace slate
