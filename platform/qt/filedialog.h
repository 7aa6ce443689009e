#pragma once
// The file dialog of the prompts: Qt's own, with its date column written in the console's
// language by a format Qt can write.
#include <QIdentityProxyModel>
#include <QLocale>
#include <QString>

class QWidget;

namespace orv {

// The locale's short date-and-time format, with the day-period letter "B" (which Qt's locale
// data gives some Chinese locales but Qt cannot write: "2026/12/17 B3:34") made the am/pm
// words Qt writes ("2026/12/17 下午3:34").
QString ShortDateTimeFormat(const QLocale& locale);

// Shows the file system model of a file dialog with the modification dates in the default
// locale (the console's language), through ShortDateTimeFormat.
class FileDateProxy : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

// An open (save false) or save dialog; false when cancelled, else the chosen path.
bool RunFileDialog(QWidget* parent, bool save, const QString& title, const QString& filter,
                   const QString& initialPath, QString* chosen);

} // namespace orv
