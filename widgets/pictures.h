#pragma once
// The console's pictures of devices, ports and port states: hand-drawn SVG files in the
// resources (widgets/pictures/, all on a 32 x 32 grid with one outline width and palette),
// rendered at the size and pixel ratio they are shown at. What picture stands for a product type,
// a device icon index or a port state is decided here once; the tree and the pages both ask here,
// so the same thing looks the same everywhere.
#include <QIcon>
#include <QString>

namespace orv {

enum class Picture {
    // Devices and the empty places of a chain.
    EmptyPort,
    Splitter,
    Extender,
    Kvm,
    DigitalMatrix,
    VgaMatrix,
    Receiver,
    FiberExtender,
    FiberReceiver,
    SwitchSplitter,
    Repeater,
    BroadcasterExpansion,
    EmptyExpansionPort,
    Display,
    Group,
    Unknown,
    // What a user plugs into a port: the built-in device icons, and the user slots' own picture.
    Source,
    Player,
    DesktopPc,
    Laptop,
    Camera,
    SetTopBox,
    GameConsole,
    Tablet,
    Microphone,
    Plug,
    Tv,
    Projector,
    ProjectionScreen,
    VideoWall,
    Signage,
    Speaker,
    Amplifier,
    Headphones,
    Recorder,
    UserSlot,
    // The routing pages' row marks.
    InputMark,
    OutputMark,
    // The broadcast-chain functions, each off, on and on-but-blocked further up the chain (and,
    // after them, not known to the console).
    VideoOff,
    VideoOn,
    VideoBlocked,
    AudioOff,
    AudioOn,
    AudioBlocked,
    Rs232Off,
    Rs232On,
    Rs232Blocked,
    BuzzerOff,
    BuzzerOn,
    BuzzerBlocked,
    VideoUnknown,
    AudioUnknown,
    Rs232Unknown,
    BuzzerUnknown,
    NoPort,
    TemporaryOn,
    TemporaryOff,
    TemporaryCancel,
    StepUp,
    StepDown,
    StepUpDisabled,
    StepDownDisabled,
    Count
};

inline constexpr int kPictureCount = static_cast<int>(Picture::Count);
// Device icons of the alias dialog: 0..19 built in, 20..31 the user's own.
inline constexpr int kDeviceIconCount = 32;
inline constexpr int kFirstUserDeviceIcon = 20;

// The resource path of a picture's SVG file.
QString PictureFile(Picture picture);
// The picture as an icon that renders sharp at any size; one shared icon per picture, and each
// size is rendered once for all its icons.
QIcon PictureIcon(Picture picture);

// The picture of product type t: 0 an empty port, 1..18 the device kinds, the display and the
// group; any other value the unknown device.
Picture ProductTypePicture(int prodType);
// The picture of a node of the topology: its product type's, except that an empty node on an
// expansion port is an empty expansion port.
Picture NodePicture(int prodType, bool onExpansionPort);
// Device icon k (0..31): 0..19 what a user plugs in, sources first (0 the source every input
// starts with), then what shows or plays them (15 the display every output starts with); 20..31
// the user slots' own picture until a file replaces it.
Picture DeviceIconPicture(int k);
// The eight type icons of the tree view: splitter, any other device, receiver, repeater,
// display, empty expansion port, group and the spare.
Picture TypeIconPicture(int slot);
// Function f (0 video, 1 audio, 2 RS-232, 3 buzzer) in state 0 off, 1 on, 2 on but blocked
// further up the chain, 3 not known to the console.
Picture FunctionPicture(int f, int state);

QIcon ProductTypeIcon(int prodType);
// Device icon k; for a user slot (20..31) a new icon at each call, the slot's own.
QIcon DeviceIcon(int k);
QIcon GroupIcon();
QIcon TypeIcon(int slot);

// The icon as one pixmap of the given size at the screen's pixel ratio, for a painter that asks for
// a larger pixmap than it means to show.
QIcon FixedSizeIcon(const QIcon& icon, int size);

} // namespace orv
