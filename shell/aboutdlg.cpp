/*
 * Lays out a modal-style box entirely in its constructor: icon at the left over two rows, product
 * name and version line beside it, OK button below. The translated texts are read from g_AboutText
 * once, so a dialog already built keeps its language when g_bLanguage changes. The widgets belong
 * to the dialog, which deletes them with itself.
 */
#include "shell/aboutdlg.h"

#include "link/common.h"
#include "shell/appicon.h"
#include "shell/core/shelltexts.h"
#include "widgets/controlid.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace orv {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(GetPlainText(g_AboutText, 0, g_bLanguage)));
    auto* grid = new QGridLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcon().pixmap(32, 32));
    SetControlId(icon, 1217);
    auto* product = new QLabel("Orvanta 2.0", this);
    SetControlId(product, 1009);
    auto* versionLabel =
        new QLabel(QString::fromUtf8(GetPlainText(g_AboutText, 1, g_bLanguage)), this);
    SetControlId(versionLabel, 1014);
    auto* version = new QLabel("2.0.2.5", this);
    SetControlId(version, 1371);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(product, 0, 1);
    // "Version 2.0.2.5" reads as one line: the two labels a space apart, whatever width the
    // dialog takes.
    // (The word's label is a pixel or so wider than its text.)
    const QFontMetrics fm = versionLabel->fontMetrics();
    // The label's surplus width already shows as part of the gap, so only the rest of a blank is
    // added: a 4-pixel blank and a surplus of 1 give a spacing of 3. Without the clamp to 0, a
    // negative spacing would make Qt use the style's default gap.
    const int labelRest =
        versionLabel->sizeHint().width() - fm.horizontalAdvance(versionLabel->text());
    auto* versionLine = new QHBoxLayout;
    versionLine->setSpacing(std::max(0, fm.horizontalAdvance(QLatin1Char(' ')) - labelRest));
    versionLine->addWidget(versionLabel);
    versionLine->addWidget(version);
    versionLine->addStretch();
    grid->addLayout(versionLine, 1, 1);
    grid->addWidget(buttons, 2, 0, 1, 2);
}

} // namespace orv
