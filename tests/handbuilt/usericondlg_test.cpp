// The user-icon dialog: the slot's source, the previews, and the import of an icon file whose
// path is stored at once.
#include "platform/fileio.h"
#include "settings/core/usericonpath.h"
#include "tests/shell/tempfolder.h"
#include "tests/support/fakeprompts.h"
#include "tests/support/pipeinplace.h"
#include "topology/usericondlg.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using orvtest::TempFolder;

class UserIconDialog : public ::testing::Test {
protected:
    void SetUp() override {
        orv::SetPrompts(&prompts);
        orv::g_bUserIconSlot = 22;
        orv::g_bUserIconFromFile = 0;
    }
    void TearDown() override { orv::SetPrompts(nullptr); }

    // A real .ico file of one colour.
    std::string WriteIcon(const std::string& name, QColor colour, int size = 48) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(colour);
        const std::string path = folder.File(name);
        EXPECT_TRUE(image.save(QString::fromStdString(path), "ICO"));
        return path;
    }
    template <typename T> T* Control(QWidget& dlg, int id) {
        return qobject_cast<T*>(orv::FindControl(&dlg, id));
    }
    std::string StoredPath(int slot) {
        std::string path;
        orv::LoadUserIconPath(slot, folder.Path(), &path);
        return path;
    }

    TempFolder folder;
    orvtest::FakePrompts prompts;
};

TEST_F(UserIconDialog, ImportStoresThePathAtOnceAndLeavesTheChoiceToTheUser) {
    const std::string file = WriteIcon("mine.ico", Qt::blue);
    orv::CUserIcon dlg(folder.Path());
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "User's Icon");
    EXPECT_EQ(Control<QRadioButton>(dlg, orv::kUserIconFileRadioId)->text(),
              "Import icon file (.ico) for this button");
    EXPECT_TRUE(Control<QRadioButton>(dlg, orv::kUserIconResetRadioId)->isChecked());
    auto* imported = Control<orv::CColorButton>(dlg, orv::kUserIconImportedPreviewId);
    auto* builtIn = Control<orv::CColorButton>(dlg, orv::kUserIconBuiltInPreviewId);
    ASSERT_NE(imported, nullptr);
    ASSERT_NE(builtIn, nullptr);
    EXPECT_FALSE(imported->isEnabled());
    EXPECT_TRUE(imported->m_hIcon.isNull()); // no stored path yet
    EXPECT_FALSE(builtIn->m_hIcon.isNull());
    EXPECT_EQ(builtIn->m_bUseButtonColors, 1);
    EXPECT_EQ(imported->m_bUseButtonColors, 0);

    prompts.QueueFile(file);
    Control<QPushButton>(dlg, orv::kUserIconImportId)->click();
    EXPECT_EQ(prompts.Count(), 0u);
    EXPECT_EQ(StoredPath(22), file);
    EXPECT_EQ(Control<QLabel>(dlg, orv::kUserIconPathId)->text().toStdString(), file);
    ASSERT_FALSE(imported->m_hIcon.isNull());
    EXPECT_EQ(imported->m_hIcon.pixmap(32, 32).toImage().pixelColor(16, 16), QColor(Qt::blue));
    // Importing does not choose the file: the radio does.
    EXPECT_EQ(orv::g_bUserIconFromFile, 0);
    Control<QRadioButton>(dlg, orv::kUserIconFileRadioId)->click();
    EXPECT_EQ(orv::g_bUserIconFromFile, 1);
    EXPECT_EQ(imported->m_bUseButtonColors, 1);
    EXPECT_EQ(builtIn->m_bUseButtonColors, 0);
    // Cancel keeps the stored path.
    Control<QPushButton>(dlg, 2)->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(StoredPath(22), file);

    // The next run shows the stored file and its picture, with the file radio when chosen.
    orv::CUserIcon again(folder.Path());
    again.show();
    EXPECT_EQ(Control<QLabel>(again, orv::kUserIconPathId)->text().toStdString(), file);
    EXPECT_TRUE(Control<QRadioButton>(again, orv::kUserIconFileRadioId)->isChecked());
    EXPECT_FALSE(again.m_hImportedIcon.isNull());
    Control<QPushButton>(again, 1)->click();
    EXPECT_EQ(again.result(), QDialog::Accepted);
}

TEST_F(UserIconDialog, AFileThatIsNoIconIsRefusedAndTheStoredPathKept) {
    const std::string good = WriteIcon("good.ico", Qt::red);
    ASSERT_EQ(orv::SaveUserIconPath(22, folder.Path(), good), 1);
    const std::string bad = folder.File("bad.ico");
    TempFolder::Write(bad, {0, 0, 1, 0, 1, 0, 'x', 'y', 'z'});
    orv::CUserIcon dlg(folder.Path());
    dlg.show();
    prompts.QueueFile(bad);
    dlg.OnImport();
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, "Error! \r\nFailed to load ICON file " + bad);
    EXPECT_EQ(prompts.Last().icon, orv::MsgIcon::Stop);
    EXPECT_EQ(StoredPath(22), good);
    EXPECT_EQ(Control<QLabel>(dlg, orv::kUserIconPathId)->text().toStdString(), good);
    // A missing file the same; a cancelled chooser shows nothing.
    prompts.QueueFile(folder.File("gone.ico"));
    dlg.OnImport();
    EXPECT_EQ(prompts.Count(), 2u);
    dlg.OnImport();
    EXPECT_EQ(prompts.Count(), 2u);
    EXPECT_EQ(StoredPath(22), good);
}

// An icon that loads but whose path cannot be stored (a full disk) says that the path file was
// not written and why, not that the icon failed; the path stored before stays.
TEST_F(UserIconDialog, AnImportWhosePathCannotBeStoredSaysWhy) {
    const std::string good = WriteIcon("good.ico", Qt::red);
    ASSERT_EQ(orv::SaveUserIconPath(22, folder.Path(), good), 1);
    const std::vector<uint8_t> before = TempFolder::Read(orv::UserIconPathFileName(folder.Path()));
    const std::string other = WriteIcon("other.ico", Qt::green);
    orv::CUserIcon dlg(folder.Path());
    dlg.show();
    orv::SetWriteFaultHook([](orv::WriteStage stage, size_t* allowed) {
        *allowed = 100;
        return stage == orv::WriteStage::Write ? ENOSPC : 0;
    });
    prompts.QueueFile(other);
    dlg.OnImport();
    orv::SetWriteFaultHook(nullptr);
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, "Error !\r\nFailed to write file " +
                                       orv::UserIconPathFileName(folder.Path()) +
                                       "\r\nReason: the disk is full.");
    EXPECT_EQ(prompts.Last().icon, orv::MsgIcon::Stop);
    EXPECT_EQ(TempFolder::Read(orv::UserIconPathFileName(folder.Path())), before);
    EXPECT_EQ(Control<QLabel>(dlg, orv::kUserIconPathId)->text().toStdString(), good);
}

// A path file that cannot be used (a pipe in its place) is told once for one import: by the
// import, which says why the path was not stored; opening the dialog and Apply add no box.
TEST_F(UserIconDialog, AnUnusablePathFileIsToldOnceForOneImport) {
    orv::ResetUserIconPathState();
    orvtest::PipeInPlace pipe(orv::UserIconPathFileName(folder.Path()));
    ASSERT_TRUE(pipe.Made());
    const std::string icon = WriteIcon("mine.ico", Qt::blue);
    orv::CUserIcon dlg(folder.Path());
    dlg.show();
    EXPECT_EQ(prompts.Count(), 0u);
    prompts.QueueFile(icon);
    dlg.OnImport();
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_NE(prompts.Last().text.find(orv::UserIconPathFileName(folder.Path())), std::string::npos)
        << prompts.Last().text;
    EXPECT_NE(prompts.Last().text.find("not a regular file"), std::string::npos)
        << prompts.Last().text;
    EXPECT_EQ(prompts.Last().icon, orv::MsgIcon::Stop);
    EXPECT_TRUE(Control<QLabel>(dlg, orv::kUserIconPathId)->text().isEmpty());
    Control<QPushButton>(dlg, 1)->click();
    std::string path;
    orv::UserIconFileNote note;
    orv::LoadUserIconPath(22, folder.Path(), &path, &note);
    EXPECT_FALSE(note.Tells()) << "told once a run";
    EXPECT_EQ(prompts.Count(), 1u);
    EXPECT_TRUE(pipe.StillThere());
    EXPECT_FALSE(pipe.Waited());
}

} // namespace
