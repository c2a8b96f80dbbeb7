#pragma once
// The asset files that more than one place names: the font, the sound effects and the
// music, and the pictures several windows share. The asset generator writes them under the
// same names. A picture only one window uses is named where it is built.
namespace neko::asset {

inline constexpr const char* kFont = "Font/sikkoku.ttf";

// Sound effects and the music.
inline constexpr const char* kSoundButton = "sound/Button.ogg";
inline constexpr const char* kSoundPage = "sound/page.ogg";
inline constexpr const char* kSoundMoney = "sound/Money.ogg";
inline constexpr const char* kSoundLevelup = "sound/Levelup.ogg";
inline constexpr const char* kSoundPowerup = "sound/Powerup.ogg";
inline constexpr const char* kSoundNew = "sound/New.ogg";
inline constexpr const char* kSoundKya = "sound/Kya.ogg";           // a cat startled
inline constexpr const char* kSoundGu1 = "sound/Gu1.ogg";           // a hungry gimmick
inline constexpr const char* kSoundSikakePrefix = "sound/sikake0";  // + slot + ".ogg"
inline constexpr const char* kMusic = "sound/main.ogg";

// Pictures several windows share.
inline constexpr const char* kButtonClose = "back/Menu/ButtonClose.png";
inline constexpr const char* kButtonClosePush = "back/Menu/ButtonClose_Push.png";
inline constexpr const char* kButtonManpuku = "back/ButtonManpuku.png";
inline constexpr const char* kButtonManpukuPush = "back/ButtonManpuku_Push.png";
inline constexpr const char* kTweetPicture = "back/Twitter.png";  // the menu's ready-made tweet
inline constexpr const char* kDesktopBanner = "back/DesktopBanner.png";
inline constexpr const char* kZukanRarePrefix = "back/Zukan/rare";  // + stars + ".png"

}  // namespace neko::asset
