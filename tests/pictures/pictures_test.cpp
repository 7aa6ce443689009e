// The pictures of devices, ports and port states: every one is an SVG of the resources that
// renders at the sizes and pixel ratios the console shows it at, and what stands for a product
// type, a device icon or a port state is told apart from what stands for something else.
#include "pages/broadnodeicons.h"
#include "pages/core/broadnoderules.h"
#include "widgets/pictures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using orv::Picture;

std::vector<Picture> AllPictures() {
    std::vector<Picture> all;
    for (int i = 0; i < orv::kPictureCount; ++i)
        all.push_back(static_cast<Picture>(i));
    return all;
}

QImage Render(const QIcon& icon, int size, qreal ratio = 1.0) {
    return icon.pixmap(QSize(size, size), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Share of the pixels that are not transparent.
double Coverage(const QImage& image) {
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) > 0;
    return image.isNull() ? 0.0 : double(drawn) / (image.width() * image.height());
}

TEST(Pictures, EachIsAnSvgOnTheCommonGridThatRendersAtEveryScale) {
    // 16 and 32 pixels, at the DPI scales of the pages (1000, 1250, 1500, 2000 per mille).
    const qreal ratios[] = {1.0, 1.25, 1.5, 2.0};
    for (Picture p : AllPictures()) {
        const QString file = orv::PictureFile(p);
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(QFile::exists(file));
        QSvgRenderer svg(file);
        ASSERT_TRUE(svg.isValid());
        EXPECT_EQ(svg.viewBox(), QRect(0, 0, 32, 32)) << "one grid for all pictures";
        const QIcon icon = orv::PictureIcon(p);
        ASSERT_FALSE(icon.isNull());
        for (int size : {16, 32}) {
            for (qreal ratio : ratios) {
                const QImage image = Render(icon, size, ratio);
                const int pixels = qRound(size * ratio);
                EXPECT_EQ(image.size(), QSize(pixels, pixels)) << size << " at " << ratio;
                // The thinnest pictures (an empty place, dashed) still cover a tenth.
                EXPECT_GT(Coverage(image), 0.1) << size << " at " << ratio;
            }
        }
    }
}

TEST(Pictures, NoTwoLookAlikeAndEveryFileIsOneOfThem) {
    std::map<QString, QString> seen; // rendering -> file
    for (Picture p : AllPictures()) {
        const QImage image = Render(orv::PictureIcon(p), 32);
        const QString key = QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes())
                .toBase64());
        const auto [at, fresh] = seen.emplace(key, orv::PictureFile(p));
        EXPECT_TRUE(fresh) << orv::PictureFile(p).toStdString() << " looks like "
                           << at->second.toStdString();
    }
    const QStringList files = QDir(":/pictures").entryList({"*.svg"}, QDir::Files);
    EXPECT_EQ(files.size(), orv::kPictureCount) << files.join(' ').toStdString();
}

TEST(Pictures, ProductTypesThatNameDifferentDevicesLookDifferent) {
    // The names of the product types: the four digital matrices and the two splitters are one
    // kind each; every other type is a kind of its own, and none of them is unknown.
    const std::vector<std::vector<int>> kinds = {{0},  {1, 2}, {3},  {4},  {5, 7, 12, 13},
                                                 {6},  {8},    {9},  {10}, {11},
                                                 {14}, {15},   {16}, {17}, {18}};
    std::set<Picture> pictures;
    for (const std::vector<int>& kind : kinds) {
        for (int t : kind) {
            EXPECT_EQ(orv::ProductTypePicture(t), orv::ProductTypePicture(kind.front())) << t;
            EXPECT_NE(orv::ProductTypePicture(t), Picture::Unknown) << t;
        }
        EXPECT_TRUE(pictures.insert(orv::ProductTypePicture(kind.front())).second) << kind.front();
    }
    for (int t : {19, 100, 255})
        EXPECT_EQ(orv::ProductTypePicture(t), Picture::Unknown) << t;
    EXPECT_EQ(orv::ProductTypeIcon(9).cacheKey(),
              orv::PictureIcon(Picture::FiberExtender).cacheKey());
}

TEST(Pictures, AnEmptyNodeOnAnExpansionPortIsAnEmptyExpansionPort) {
    EXPECT_EQ(orv::NodePicture(0, false), Picture::EmptyPort);
    EXPECT_EQ(orv::NodePicture(0, true), Picture::EmptyExpansionPort);
    EXPECT_EQ(orv::NodePicture(16, false), Picture::EmptyExpansionPort);
    EXPECT_EQ(orv::NodePicture(8, true), Picture::Receiver);
    // The tree view's type icons stand for the types they are named after.
    const std::pair<int, int> typeIcons[] = {{0, 1}, {2, 8}, {3, 14}, {4, 17}, {5, 16}, {6, 18}};
    for (auto [slot, type] : typeIcons)
        EXPECT_EQ(orv::TypeIconPicture(slot), orv::ProductTypePicture(type)) << slot;
}

TEST(Pictures, TwentyBuiltInDeviceIconsAndTheUserSlots) {
    std::set<Picture> builtIn;
    for (int k = 0; k < orv::kFirstUserDeviceIcon; ++k) {
        const Picture p = orv::DeviceIconPicture(k);
        EXPECT_TRUE(builtIn.insert(p).second) << k;
        EXPECT_NE(p, Picture::UserSlot) << k;
    }
    for (int k = orv::kFirstUserDeviceIcon; k < orv::kDeviceIconCount; ++k)
        EXPECT_EQ(orv::DeviceIconPicture(k), Picture::UserSlot) << k;
    // The port names start with icon 0 for a source and 15 for a display: a display port looks
    // like a display of a chain in the tree.
    EXPECT_EQ(orv::DeviceIconPicture(15), orv::ProductTypePicture(17));
    EXPECT_EQ(orv::DeviceIconPicture(0), Picture::Source);
}

TEST(Pictures, EveryFunctionStateHasItsOwnIcon) {
    std::set<qint64> icons;
    std::set<Picture> pictures;
    for (int f = 0; f < orv::kFunctionCount; ++f) {
        for (int state = 0; state <= orv::kSwitchUnknown; ++state) {
            const QIcon icon = orv::BroadNodeIcon(orv::StateIconId(f, state));
            ASSERT_FALSE(icon.isNull()) << f << " " << state;
            EXPECT_TRUE(icons.insert(icon.cacheKey()).second) << f << " " << state;
            EXPECT_TRUE(pictures.insert(orv::FunctionPicture(f, state)).second);
            EXPECT_EQ(icon.cacheKey(), orv::PictureIcon(orv::FunctionPicture(f, state)).cacheKey());
        }
    }
    // The function buttons without a port, the temporary buttons and the tuning arrows.
    for (int id : {orv::kNoPortIconId, orv::TempButtonIconId(0), orv::TempButtonIconId(1),
                   orv::TempButtonIconId(2), 474, 475, 1222, 1223}) {
        const QIcon icon = orv::BroadNodeIcon(id);
        ASSERT_FALSE(icon.isNull()) << id;
        EXPECT_TRUE(icons.insert(icon.cacheKey()).second) << id;
    }
    EXPECT_TRUE(orv::BroadNodeIcon(410).isNull());
    EXPECT_TRUE(orv::BroadNodeIcon(0).isNull());
}

TEST(Pictures, AFixedSizeIconNeverComesLarger) {
    // A colour button paints the pixmap a 32-pixel icon gets; a 16-pixel picture stays 16.
    const QIcon fixed = orv::FixedSizeIcon(orv::PictureIcon(Picture::TemporaryOn), 16);
    EXPECT_EQ(fixed.pixmap(32, 32).size(), QSize(16, 16));
    EXPECT_EQ(Render(fixed, 16), Render(orv::PictureIcon(Picture::TemporaryOn), 16));
    EXPECT_TRUE(orv::FixedSizeIcon(QIcon(), 16).isNull());
}

} // namespace
