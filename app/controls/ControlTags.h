/*
 * Holds the exact texts of the application's script tags as inline constexpr char arrays, so every
 * file that includes the header shares one array per tag. Control classes return these arrays from
 * TagName, and the factory matches requested tags against the same arrays, so a tag text changed
 * here changes both sides together. The first forty constants are the creatable tags; the last
 * three belong to base classes only.
 */
#pragma once
// The script tags of the application's controls. Each control class reports its tag through these
// texts and the factory compares requested tags with the same texts, so a control always reports
// the tag it was created under.
namespace apptag {

// This tag, kArrangeEdit and kDragSymbol are the rows whose controls come from creators registered
// at run time, not from classes in this library.
inline constexpr char kPatternMatrixEdit[] = "patternMatrixEdit";
inline constexpr char kArrangeEdit[] = "arrangeEdit";
inline constexpr char kConnectButton[] = "connectButton";
inline constexpr char kNameEdit[] = "nameEdit";
inline constexpr char kNoteDrumPad[] = "noteDrumPad";
inline constexpr char kTempoKnob[] = "tempoKnob";
inline constexpr char kZoomBar[] = "zoomBar";
inline constexpr char kZoomButton[] = "zoomButton";
inline constexpr char kDecimalEdit[] = "decimalEdit";
inline constexpr char kCombo[] = "combo";
inline constexpr char kSelectBankPattern[] = "selectBankPattern";
inline constexpr char kSelectBankArrange[] = "selectBankArrange";
inline constexpr char kSelectBankDrumKit[] = "selectBankDrumKit";
inline constexpr char kSelectPresetPattern[] = "selectPresetPattern";
inline constexpr char kSelectPresetArrange[] = "selectPresetArrange";
inline constexpr char kSelectSongPattern[] = "selectSongPattern";
inline constexpr char kSelectSongArrange[] = "selectSongArrange";
inline constexpr char kSelectDrumKit[] = "selectDrumKit";
inline constexpr char kSelectKitListener[] = "selectKitListener";
inline constexpr char kTimeSigCombo[] = "timeSigCombo";
inline constexpr char kWriteButton[] = "writeButton";
inline constexpr char kCommandButton[] = "commandButton";
inline constexpr char kPlayButton[] = "playButton";
inline constexpr char kPlayControl[] = "playControl";
inline constexpr char kPanControl[] = "panControl";
inline constexpr char kCurrentToneListener[] = "currentToneListener";
inline constexpr char kModifiedListener[] = "modifiedListener";
inline constexpr char kNumberStatic[] = "numberStatic";
inline constexpr char kVelocityEdit[] = "velocityEdit";
inline constexpr char kRectButton[] = "rectButton";
inline constexpr char kCircleButton[] = "circleButton";
inline constexpr char kCurrentKitTone[] = "currentKitTone";
inline constexpr char kDragSymbol[] = "dragSymbol";
inline constexpr char kSongNameList[] = "songNameList";
inline constexpr char kPatternNameList[] = "patternNameList";
inline constexpr char kArrangeNameList[] = "arrangeNameList";
inline constexpr char kDrumKitNameList[] = "drumKitNameList";
inline constexpr char kSelectToneCopyList[] = "selectToneCopyList";
inline constexpr char kSilkText[] = "silkText";
inline constexpr char kVoiceMonitor[] = "voiceMonitor";

// Tags of the base classes, never created for them.
inline constexpr char kButton[] = "button";
// CDrumPadControl reports this tag, so a creatable pad subclass such as CNoteDrumPad has to
// override TagName with its own tag or it would report this one.
inline constexpr char kDrumPad[] = "drumPad";
inline constexpr char kSelectBank[] = "selectBank";

} // namespace apptag
