#pragma once
// What the console's small dialogs share: the Apply and Cancel buttons (control ids 1 and 2; 1 is
// the default button and accepts, 2 rejects) and OnInitDialog, which fills the dialog once,
// before its first showing. A dialog laid out by a layout gets the two buttons at the right end
// of a row under its controls; one laid out by hand places them. In the colour look, colour
// buttons with the font of button 1 take their places (in the row or where they were placed)
// when the dialog is filled.
#include "link/texttable.h"

#include <QDialog>

class QBoxLayout;
class QPushButton;
class QRect;

namespace orv {

inline constexpr int kDialogOkId = 1;
inline constexpr int kDialogCancelId = 2;

class COkCancelDialog : public QDialog {
    Q_OBJECT
public:
    enum class ButtonLook { Plain, Colour };
    // texts: the dialog's table, with the captions of Apply and Cancel on rows okRow and
    // cancelRow (read in the UI language when the dialog is filled): keyed by row number, or a
    // plain table read by index.
    COkCancelDialog(QWidget* parent, ButtonLook look, const KeyedText* texts, int okRow,
                    int cancelRow);
    COkCancelDialog(QWidget* parent, ButtonLook look, const PlainText* texts, int okRow,
                    int cancelRow);
    ~COkCancelDialog() override;

    // Fills the dialog: the buttons' captions (the colour buttons put in place first), then
    // the dialog's own part. The first showing runs it unless it has run.
    void OnInitDialog();

protected:
    // The dialog's own part of OnInitDialog.
    virtual void InitContents() = 0;
    bool InitDone() const { return m_bInitDone; }
    void showEvent(QShowEvent* event) override;

    // The two buttons, right-aligned in a row added to outer.
    void AddOkCancelRow(QBoxLayout* outer);
    // The places of the two buttons, for a dialog laid out by hand.
    void PlaceOkCancel(const QRect& ok, const QRect& cancel);
    QPushButton* OkButton();

private:
    QString Caption(int row) const;

    ButtonLook m_Look;
    const KeyedText* m_pTexts = nullptr;
    const PlainText* m_pPlainTexts = nullptr;
    int m_iOkRow;
    int m_iCancelRow;
    bool m_bInitDone = false;
};

} // namespace orv
