#pragma once

#include "projects/SceneTilePanel.h"

#include <functional>
#include <optional>

namespace slate {

class CButtonST;
class CMyEdit;

// The scenes panel: the project's scenes as tiles with an "add" tile after
// the last. A click adds, selects or deletes (the tile's corner); a double
// click on the picture loads the scene for a look, on the name renames it.
class CSceneInfoDlg : public SceneTilePanel {
    Q_OBJECT
public:
    enum : int { kDialogId = 158, kButtonSave = 1217, kRenameEdit = 61439 };

    explicit CSceneInfoDlg(SceneList &list, QWidget *parent = nullptr);

    // The name prompt (tests replace it); nullopt when cancelled.
    void SetNamePrompt(std::function<std::optional<QString>()> prompt) { m_prompt = std::move(prompt); }
    // Whether a scene was loaded here for a look (the host asks before the views are left).
    void SetPreviewLoadedSink(std::function<void(bool)> sink) { m_previewLoaded = std::move(sink); }
    void ApplyLanguage();

    CButtonST *SaveButton() const { return m_btnSave; }
    CMyEdit *RenameEdit() const { return m_renameEdit; }
    int RenameIndex() const { return m_nRenameIndex; }

    void OnAddClicked();
    void OnSaveSelected();
    void StartRename(int index);
    void CommitRename();
    void CancelRename();
    void LoadForLook(int index);

    // The parts of a tile.
    static QRect PictureArea(const QRect &tile) { return {tile.left(), tile.top(), 48, 48}; }
    static QRect DeleteCorner(const QRect &tile) { return {tile.left() + 48, tile.top(), 16, 16}; }
    static constexpr int kNameBoxHeight = 100;
    static QRect NameBox(const QRect &tile) { return {tile.left(), tile.bottom() + 1, 64, kNameBoxHeight}; }

protected:
    int SlotCount() const override;
    bool OneRow() const override { return true; }
    void PaintSlot(QPainter &painter, int slot, const QRect &tile) override;
    QString Title() const override { return m_strTitle; }
    int NameBoxHeight() const override { return kNameBoxHeight; }
    void OnSlotClicked(int slot, QPoint p) override;
    void OnSlotDoubleClicked(int slot, QPoint p) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The rename edit's height, and what it needs beside its text.
    static constexpr int kRenameEditHeight = 26;
    static constexpr int kRenameEditMargins = 24;

    void placeSaveButton();
    void placeRenameEdit();

    CButtonST *m_btnSave = nullptr;
    CMyEdit *m_renameEdit = nullptr;
    int m_nRenameTarget = -1; // the scene the edit was opened over
    int m_nRenameIndex = -1;  // fixed once the operator changes the text
    QString m_strTitle;
    std::function<std::optional<QString>()> m_prompt;
    std::function<void(bool)> m_previewLoaded;
};

} // namespace slate
