/*
 * Maps product types, icon indexes and port states to a Picture, and a Picture to an icon drawn
 * from its SVG file. The lookup functions give the Picture, and PictureIcon or NewIcon wraps it in
 * a QIcon whose SvgPictureEngine renders on demand. Engines of the same picture share one
 * PictureData, so a size rendered through one icon is ready for the others. The picture data and
 * the shared icons are built at first use and stay allocated until the process ends.
 */
#include "widgets/pictures.h"

#include "session/productkind.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <utility>

// The resources of a static library are registered by hand: nothing else references them.
static void InitPictureResources() {
    // Q_INIT_RESOURCE declares a function and must be expanded outside any namespace, so this
    // helper stands before orv.
    Q_INIT_RESOURCE(pictures);
}

namespace orv {

namespace {

// Indexed by the Picture value, so the order must match the enum exactly. An entry missing at the
// end would still compile and leave a null name there.
constexpr std::array<const char*, kPictureCount> kFiles = {
    "empty-port",
    "splitter",
    "extender",
    "kvm",
    "matrix",
    "vga-matrix",
    "receiver",
    "fiber-extender",
    "fiber-receiver",
    "switch-splitter",
    "repeater",
    "broadcaster-expansion",
    "empty-expansion-port",
    "display",
    "group",
    "unknown",
    "source",
    "player",
    "desktop-pc",
    "laptop",
    "camera",
    "set-top-box",
    "game-console",
    "tablet",
    "microphone",
    "plug",
    "tv",
    "projector",
    "projection-screen",
    "video-wall",
    "signage",
    "speaker",
    "amplifier",
    "headphones",
    "recorder",
    "user-slot",
    "input-mark",
    "output-mark",
    "video-off",
    "video-on",
    "video-blocked",
    "audio-off",
    "audio-on",
    "audio-blocked",
    "rs232-off",
    "rs232-on",
    "rs232-blocked",
    "buzzer-off",
    "buzzer-on",
    "buzzer-blocked",
    "video-unknown",
    "audio-unknown",
    "rs232-unknown",
    "buzzer-unknown",
    "no-port",
    "temporary-on",
    "temporary-off",
    "temporary-cancel",
    "step-up",
    "step-down",
    "step-up-disabled",
    "step-down-disabled",
};

// One picture's file and the sizes rendered so far, shared by every icon of the picture.
struct PictureData {
    QString file;
    // Whether the SVG could be parsed; when false, the engine reports itself null and renders
    // nothing.
    bool valid = false;
    // Keyed by mode and pixel size, see pixmap(); entries are not removed.
    QHash<quint64, QPixmap> rendered;
};

// Renders the SVG at exactly the pixel size asked for; each size is rendered once.
class SvgPictureEngine : public QIconEngine {
public:
    explicit SvgPictureEngine(std::shared_ptr<PictureData> data) : m_data(std::move(data)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // rect is in logical units, so the pixmap is rendered at the device's pixels: a 32 x 32
        // rect at ratio 1.5 gives 48 x 48 pixels, and setting the ratio on it makes it cover 32 x
        // 32 again.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = pixmap(rect.size() * ratio, mode, state);
        pm.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, pm);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        if (!m_data->valid || size.isEmpty())
            return {};
        // Height takes the low 20 bits, width the next 20 and the mode the bits from 40 up, so
        // keys stay distinct while both sides are below 2^20. A normal 32 x 32 picture (mode 0)
        // has the key 32 * 2^20 + 32 = 33554464. The icon state is left out because it does not
        // change the drawing.
        const quint64 key = (static_cast<quint64>(mode) << 40) |
                            (static_cast<quint64>(size.width()) << 20) |
                            static_cast<quint64>(size.height());
        const auto found = m_data->rendered.constFind(key);
        if (found != m_data->rendered.constEnd())
            return *found;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is converted to a pixmap.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            QSvgRenderer renderer(m_data->file);
            // Square pictures stay square in a rectangle, centred.
            const int side = std::min(size.width(), size.height());
            // For 48 x 32 pixels the side is 32, drawn from x = 8 and y = 0; the rest stays
            // transparent.
            renderer.render(
                &p, QRectF((size.width() - side) / 2.0, (size.height() - side) / 2.0, side, side));
        }
        QPixmap pm = QPixmap::fromImage(image);
        if (mode == QIcon::Disabled) {
            // Style and palette need a QApplication; under a plainer application object the
            // disabled picture is kept, and cached, looking like the normal one.
            if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
                QStyleOption option;
                option.palette = QApplication::palette();
                pm = QApplication::style()->generatedIconPixmap(QIcon::Disabled, pm, &option);
            }
        }
        m_data->rendered.insert(key, pm);
        return pm;
    }

    // The copy points to the same PictureData, so a detached icon keeps using the sizes already
    // rendered.
    QIconEngine* clone() const override { return new SvgPictureEngine(m_data); }
    QString key() const override { return QStringLiteral("orv-svg-picture"); }
    bool isNull() override { return !m_data->valid; }

private:
    std::shared_ptr<PictureData> m_data;
};

// Never freed: a pixmap must not be destroyed after the application object is gone.
std::shared_ptr<PictureData> Data(Picture picture) {
    static const auto* const pictures = [] {
        // Must come before the validity checks below: without the registered resources no file
        // would be found, and valid is not worked out again.
        InitPictureResources();
        auto* made = new std::array<std::shared_ptr<PictureData>, kPictureCount>();
        for (int i = 0; i < kPictureCount; ++i) {
            auto data = std::make_shared<PictureData>();
            data->file = PictureFile(static_cast<Picture>(i));
            data->valid = QSvgRenderer(data->file).isValid();
            (*made)[static_cast<size_t>(i)] = std::move(data);
        }
        return made;
    }();
    const int i = static_cast<int>(picture);
    // Picture::Count and values outside the enum give null, which NewIcon turns into a null icon.
    return i >= 0 && i < kPictureCount ? (*pictures)[static_cast<size_t>(i)] : nullptr;
}

// Makes a separate icon with an engine of its own, which the QIcon owns. Only the rendered pixmaps
// are shared, so two icons of one picture differ in identity but cost no second rendering.
QIcon NewIcon(Picture picture) {
    std::shared_ptr<PictureData> data = Data(picture);
    return data ? QIcon(new SvgPictureEngine(std::move(data))) : QIcon();
}

} // namespace

QString PictureFile(Picture picture) {
    const int i = static_cast<int>(picture);
    if (i < 0 || i >= kPictureCount)
        return {};
    return QStringLiteral(":/pictures/%1.svg").arg(QLatin1String(kFiles[static_cast<size_t>(i)]));
}

QIcon PictureIcon(Picture picture) {
    // Left allocated for the same reason as the picture data: these icons hold on to the rendered
    // pixmaps.
    static const auto* const icons = [] {
        auto* made = new std::array<QIcon, kPictureCount>();
        for (int i = 0; i < kPictureCount; ++i)
            (*made)[static_cast<size_t>(i)] = NewIcon(static_cast<Picture>(i));
        return made;
    }();
    const int i = static_cast<int>(picture);
    return i >= 0 && i < kPictureCount ? (*icons)[static_cast<size_t>(i)] : QIcon();
}

Picture ProductTypePicture(int prodType) {
    switch (prodType) {
    case 0:
        return Picture::EmptyPort;
    case 1:
    case 2:
        return Picture::Splitter;
    case 3:
        return Picture::Extender;
    case 4:
        return Picture::Kvm;
    case 5:
    case 7:
    case 12:
    case 13:
        return Picture::DigitalMatrix;
    case 6:
        return Picture::VgaMatrix;
    case 8:
        return Picture::Receiver;
    case 9:
        return Picture::FiberExtender;
    case 10:
        return Picture::FiberReceiver;
    case 11:
        return Picture::SwitchSplitter;
    case 14:
        return Picture::Repeater;
    case 15:
        return Picture::BroadcasterExpansion;
    case 16:
        return Picture::EmptyExpansionPort;
    case 17:
        return Picture::Display;
    case 18:
        return Picture::Group;
    default:
        return Picture::Unknown;
    }
}

Picture NodePicture(int prodType, bool onExpansionPort) {
    // The expansion port is taken into account on the type number, before the picture is looked
    // up.
    return ProductTypePicture(PicturedType(prodType, onExpansionPort));
}

Picture DeviceIconPicture(int k) {
    // The port names start as sources with icon 0 and displays with icon 15.
    static constexpr Picture kBuiltIn[kFirstUserDeviceIcon] = {
        Picture::Source,           Picture::Player,    Picture::DesktopPc,   Picture::Laptop,
        Picture::Camera,           Picture::SetTopBox, Picture::GameConsole, Picture::Tablet,
        Picture::Microphone,       Picture::Plug,      Picture::Tv,          Picture::Projector,
        Picture::ProjectionScreen, Picture::VideoWall, Picture::Signage,     Picture::Display,
        Picture::Speaker,          Picture::Amplifier, Picture::Headphones,  Picture::Recorder,
    };
    // Any index outside 0..19, a negative one included, falls through to the user slot's picture.
    if (k >= 0 && k < kFirstUserDeviceIcon)
        return kBuiltIn[k];
    return Picture::UserSlot;
}

Picture TypeIconPicture(int slot) {
    // The product type each slot stands for; -1 (any other device, the spare) is the unknown one.
    static constexpr int kSlotType[] = {1, -1, 8, 14, 17, 16, 18, -1};
    // Slot 3, for example, holds type 14 and gives the repeater; a -1 reaches the default case of
    // ProductTypePicture.
    return slot >= 0 && slot < static_cast<int>(std::size(kSlotType))
               ? ProductTypePicture(kSlotType[slot])
               : Picture::Unknown;
}

Picture FunctionPicture(int f, int state) {
    // The row is the function and the column the state: f = 2 with state = 1 gives Rs232On. The
    // columns follow the state numbers, not the enum, where the unknown pictures come after all
    // the others.
    static constexpr Picture kStates[4][4] = {
        {Picture::VideoOff, Picture::VideoOn, Picture::VideoBlocked, Picture::VideoUnknown},
        {Picture::AudioOff, Picture::AudioOn, Picture::AudioBlocked, Picture::AudioUnknown},
        {Picture::Rs232Off, Picture::Rs232On, Picture::Rs232Blocked, Picture::Rs232Unknown},
        {Picture::BuzzerOff, Picture::BuzzerOn, Picture::BuzzerBlocked, Picture::BuzzerUnknown},
    };
    if (f < 0 || f > 3 || state < 0 || state > 3)
        return Picture::NoPort;
    return kStates[f][state];
}

QIcon ProductTypeIcon(int prodType) {
    return PictureIcon(ProductTypePicture(prodType));
}

QIcon DeviceIcon(int k) {
    // A user slot's picture is the slot's own: a new one replaces it, also when it looks the
    // same, and the dialogs see the slot change.
    if (k >= kFirstUserDeviceIcon)
        return NewIcon(DeviceIconPicture(k));
    // Built-in icons come from the shared set, so repeated calls return copies of one icon.
    return PictureIcon(DeviceIconPicture(k));
}

QIcon GroupIcon() {
    return PictureIcon(Picture::Group);
}

QIcon TypeIcon(int slot) {
    return PictureIcon(TypeIconPicture(slot));
}

QIcon FixedSizeIcon(const QIcon& icon, int size) {
    const qreal ratio = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                            ? qGuiApp->devicePixelRatio()
                            : 1.0;
    // With size 32 at ratio 2 this holds 64 x 64 pixels shown as 32 x 32. An icon made from a
    // single pixmap is not scaled up beyond it, which keeps the shown size fixed.
    QPixmap pm = icon.pixmap(QSize(size, size), ratio);
    return pm.isNull() ? QIcon() : QIcon(pm);
}

} // namespace orv
