#pragma once

#include "controls/ControlIdMap.h"

#include <QDialog>

#include <functional>

namespace slate {

class CMyEdit;
class CGdipButton;

// "Input Name": asks for a scene or preset name. OK with an empty name (or
// one the validator refuses) says why and stays open.
class CSceneNameDlg : public QDialog, public ControlIdMap {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 155,
        kLabelName = 1297,
        kEditName = 1020,
        kButtonOk = 1295,
        kButtonCancel = 1296,
    };

    explicit CSceneNameDlg(QWidget *parent = nullptr);

    // Returns the reason a name is refused, or an empty text.
    void SetValidator(std::function<QString(const QString &name)> validator) { m_validator = std::move(validator); }
    // The edit takes no more characters than this as the operator types.
    void SetMaxLength(int chars);
    QString Name() const { return m_strName; }
    CMyEdit *NameEdit() const { return m_edit; }
    void OnOk();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CMyEdit *m_edit = nullptr;
    CGdipButton *m_btnOk = nullptr;
    CGdipButton *m_btnCancel = nullptr;
    QString m_strName;
    std::function<QString(const QString &)> m_validator;
};

} // namespace slate
