/*
 * Runs Qt's file dialog with the modification dates rewritten between model and view.
 * RunFileDialog puts a FileDateProxy over the file system model, widens the date column, then
 * blocks until the user answers. The proxy's text and the column's measurement both use
 * ShortDateTimeFormat with the default locale, so the width is worked out for the format that is
 * drawn.
 */
#include "platform/qt/filedialog.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>

namespace orv {

namespace {
// The date column of the file system model.
constexpr int kDateColumn = 3;
} // namespace

QString ShortDateTimeFormat(const QLocale& locale) {
    const QString format = locale.dateTimeFormat(QLocale::ShortFormat);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == '\'') {
            // Quoted text is literal, so a B inside it stays. A doubled quote toggles twice and
            // leaves the state as it was.
            quoted = !quoted;
            out += c;
        } else if (!quoted && c == 'B') {
            // A run of B is one field: "yyyy/M/d BBBBh:mm" becomes "yyyy/M/d Aph:mm", with a
            // single Ap.
            while (i + 1 < format.size() && format[i + 1] == 'B')
                ++i;
            out += "Ap";
        } else {
            out += c;
        }
    }
    return out;
}

QVariant FileDateProxy::data(const QModelIndex& index, int role) const {
    if (role == Qt::DisplayRole && index.column() == kDateColumn) {
        // Another source model, or an invalid date, falls through to the text the source itself
        // gives.
        if (auto* files = qobject_cast<QFileSystemModel*>(sourceModel())) {
            const QDateTime modified = files->lastModified(mapToSource(index));
            if (modified.isValid())
                return QLocale().toString(modified, ShortDateTimeFormat(QLocale()));
        }
    }
    return QIdentityProxyModel::data(index, role);
}

namespace {

// Qt sizes the date column for an English date; a date in another language may be wider, and
// the dialog grows by what the column needs more.
void FitDateColumn(QFileDialog* dialog) {
    auto* tree = dialog->findChild<QTreeView*>();
    if (!tree)
        return;
    // Month, day, hour and minute all take two digits; on a 12-hour clock 22 becomes 10, still
    // two.
    const QDateTime widest(QDate(2026, 12, 28), QTime(22, 58));
    const QFontMetrics fm = tree->fontMetrics();
    const int need =
        fm.horizontalAdvance(QLocale().toString(widest, ShortDateTimeFormat(QLocale()))) +
        fm.horizontalAdvance("MM");
    QHeaderView* header = tree->header();
    // If 180 is needed and the section has 150, column and dialog both grow by 30.
    const int more = need - header->sectionSize(kDateColumn);
    if (more <= 0)
        return;
    header->resizeSection(kDateColumn, need);
    dialog->resize(dialog->width() + more, dialog->height());
}

} // namespace

bool RunFileDialog(QWidget* parent, bool save, const QString& title, const QString& filter,
                   const QString& initialPath, QString* chosen) {
    QFileDialog dialog(parent, title, initialPath, filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The dialog is the proxy's parent and deletes it.
    dialog.setProxyModel(new FileDateProxy(&dialog));
    FitDateColumn(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    *chosen = dialog.selectedFiles().first();
    return !chosen->isEmpty();
}

} // namespace orv
