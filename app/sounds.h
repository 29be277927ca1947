// The program's sounds: RIFF WAVE resources of type "sound", played from memory.
#pragma once

#include "platform/base/types.h"

inline constexpr char kSoundResourceType[] = "sound";

inline constexpr UINT IDSND_NONE = 0;             // no sound: stops the one that plays
inline constexpr UINT IDSND_DEAL_CARD = 2000;        // a card dealt into the own hand
inline constexpr UINT IDSND_PLAY = 2001;             // an ordinary play; a one-card trump call shown
inline constexpr UINT IDSND_DEAL_CALLABLE = 2003;    // a dealt own card makes a trump call possible
inline constexpr UINT IDSND_CALL_MULTI = 2004;       // a trump call with two or more cards shown
inline constexpr UINT IDSND_THROW_FAILED = 2005;     // a failed throw, or the server's corrected play
inline constexpr UINT IDSND_TURN = 2006;             // the trick is cleared and the own seat leads
inline constexpr UINT IDSND_POINT_FLY = 2007;        // a point card flies to the score panel
inline constexpr UINT IDSND_PLAY_START = 2008;       // the banker is fixed, the play phase begins
inline constexpr UINT IDSND_HAND_UPDATE = 2009;      // the bottom buried; a watched hand shown or hidden
inline constexpr UINT IDSND_POINTS = 2011;           // the points change
inline constexpr UINT IDSND_PASS = 2012;             // the own pass while calling
inline constexpr UINT IDSND_COUNTER_TURN = 2013;     // the counter-call turn moves on
inline constexpr UINT IDSND_PLAY_TRIPLE_RUN = 2014;  // a run of triples that stands
inline constexpr UINT IDSND_PLAY_PAIR_RUN = 2015;    // a run of pairs that stands
inline constexpr UINT IDSND_PLAY_TRIPLE = 2017;      // a triple
inline constexpr UINT IDSND_MARK_GAINED = 2018;      // a seat's first or third counter grew
inline constexpr UINT IDSND_COUNTDOWN_0 = 29000;     // + n while the own clock shows n < 7 seconds
inline constexpr UINT IDSND_CLICK = 29010;           // buttons, card selection, popups, result panel
inline constexpr UINT IDSND_CALLED = 29012;          // another player called the own user
inline constexpr UINT IDSND_CALL_SENT = 29013;       // the own call of a player from the list
inline constexpr UINT IDSND_RESULT = 29014;          // a countdown box or the round result opens
inline constexpr UINT IDSND_POPUP = 29015;           // the quit and see-cards popups, quit confirmation

// Every sound resource the program carries, played or not (2002, 2010, 2016, 29007 to 29009 and 29011
// are present and unused), in increasing order.
inline constexpr UINT kSoundResourceIds[] = {
    2000,  2001,  2002,  2003,  2004,  2005,  2006,  2007,  2008,  2009,  2010,  2011,
    2012,  2013,  2014,  2015,  2016,  2017,  2018,  29000, 29001, 29002, 29003, 29004,
    29005, 29006, 29007, 29008, 29009, 29010, 29011, 29012, 29013, 29014, 29015,
};

// PlaySound's flags, as the callers pass them.
inline constexpr DWORD kSoundSync = 0x0000;
inline constexpr DWORD kSoundAsync = 0x0001;
inline constexpr DWORD kSoundNoDefault = 0x0002;
inline constexpr DWORD kSoundMemory = 0x0004;
inline constexpr DWORD kSoundNoStop = 0x0010;

// What plays a sound resource: finds resource `id` of kSoundResourceType in the program's resources and
// hands its bytes to PlaySound with `flags` (kSoundMemory always among them). A missing resource plays
// nothing; without kSoundAsync the call returns when the sound has ended. IDSND_NONE stops the sound
// that plays.
class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    virtual void PlayResource(UINT id, DWORD flags) = 0;
};

// Installs the player for the whole process and returns the previous one; nullptr (the start) plays
// nothing. The caller keeps ownership and keeps the player alive while it is installed.
ISoundPlayer* SetSoundPlayer(ISoundPlayer* player);

// Plays a sound resource asynchronously, without a default sound and without interrupting a sound that
// is playing. Always plays, whatever the player's sound setting.
void PlaySoundRes(UINT id);

// Plays a sound resource with the given flags plus kSoundNoDefault and kSoundMemory (the game's sounds,
// which honour the player's setting, go through here).
void PlaySoundResEx(UINT id, DWORD flags);
