// The sounds of the demo data set, synthesised: the group folders of xsound.cln that the
// sound table (data/fonts/audioinfo.txt) names (tones, noise bursts, engine loops, clicks),
// the streamed 8-bit mono message (stored, as streamed waves must be), and the virtual CD
// folder cdaudio\ with two audio tracks (track 1, a data track, has no file).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/datakit/byte_writer.h"
#include "tools/datakit/generator.h"

namespace {

using datakit::Put16;
using datakit::Put32;

constexpr double kPi = 3.141592653589793;

// The stem does two jobs: it names the file and, through Hash, seeds the sound. The group takes no
// part in the seed, so the same stem and kind in two groups give the same bytes, as tank_engine
// does in groups 1 and 2. Renaming a stem changes its sound too, unless it is a click.
struct SoundFile {
  int group;
  const char* stem;
  // Picks the recipe in MakeSound. A letter other than c, t or n falls to the default case and
  // becomes an engine loop.
  char kind;  // t tone, n noise burst, e engine loop, c click
};

// Every file the sound table names (but the streamed message).
const SoundFile kSoundFiles[] = {
    {0, "ammo_empty", 't'},
    {0, "chat_message", 't'},
    {0, "console_type", 'c'},
    {0, "countdown", 't'},
    {0, "hud_beep", 't'},
    {0, "hud_warning", 't'},
    {0, "key_press", 'c'},
    {0, "level_start", 't'},
    {0, "menu_back", 't'},
    {0, "menu_click", 'c'},
    {0, "missile_warning", 't'},
    {0, "nav_reached", 't'},
    {0, "objective_done", 't'},
    {0, "objective_failed", 't'},
    {0, "pause_off", 't'},
    {0, "pause_on", 't'},
    {0, "powerup_get", 't'},
    {0, "radar_ping", 't'},
    {0, "respawn", 't'},
    {0, "score_tick", 'c'},
    {0, "shield_low", 't'},
    {0, "target_lock", 't'},
    {0, "view_change", 't'},
    {0, "weapon_select", 't'},
    {0, "zoom_in", 't'},
    {0, "zoom_out", 't'},
    {1, "ambient", 'e'},
    {1, "cancel", 't'},
    {1, "close", 't'},
    {1, "confirm", 't'},
    {1, "delete", 't'},
    {1, "error", 't'},
    {1, "hover", 't'},
    {1, "load", 't'},
    {1, "open", 't'},
    {1, "save", 't'},
    {1, "scroll", 't'},
    {1, "select", 't'},
    {1, "slider", 't'},
    {1, "start", 't'},
    {1, "tank_engine", 'e'},
    {1, "tank_turn", 't'},
    {1, "toggle", 't'},
    {1, "type", 't'},
    {2, "aav_alert", 't'},
    {2, "aav_destroyed", 'n'},
    {2, "aav_engine", 'e'},
    {2, "aav_gun_fire", 'n'},
    {2, "aav_gun_hit", 'n'},
    {2, "aav_hit", 'n'},
    {2, "ai_tank_alert", 't'},
    {2, "ai_tank_destroyed", 'n'},
    {2, "ai_tank_engine", 'e'},
    {2, "ai_tank_hit", 'n'},
    {2, "airstrike_fire", 'n'},
    {2, "airstrike_hit", 'n'},
    {2, "autocannon_fire", 'n'},
    {2, "autocannon_hit", 'n'},
    {2, "beacon", 'e'},
    {2, "bomb_drop_fire", 'n'},
    {2, "bomb_drop_hit", 'n'},
    {2, "bomber_alert", 't'},
    {2, "bomber_bomb_fire", 'n'},
    {2, "bomber_bomb_hit", 'n'},
    {2, "bomber_destroyed", 'n'},
    {2, "bomber_engine", 'e'},
    {2, "bomber_hit", 'n'},
    {2, "bridge_collapse", 'n'},
    {2, "building_alarm", 't'},
    {2, "building_collapse", 'n'},
    {2, "building_hit", 'n'},
    {2, "cannon_fire", 'n'},
    {2, "cannon_hit", 'n'},
    {2, "chain_gun_fire", 'n'},
    {2, "chain_gun_hit", 'n'},
    {2, "checkpoint", 't'},
    {2, "crater", 'n'},
    {2, "debris1", 'n'},
    {2, "debris2", 'n'},
    {2, "debris3", 'n'},
    {2, "debris4", 'n'},
    {2, "door_close", 't'},
    {2, "door_open", 't'},
    {2, "electric_arc", 't'},
    {2, "explode_large1", 'n'},
    {2, "explode_large2", 'n'},
    {2, "explode_large3", 'n'},
    {2, "explode_medium1", 'n'},
    {2, "explode_medium2", 'n'},
    {2, "explode_small1", 'n'},
    {2, "explode_small2", 'n'},
    {2, "explode_small3", 'n'},
    {2, "fire_loop", 'e'},
    {2, "flak_fire", 'n'},
    {2, "flak_hit", 'n'},
    {2, "flamer_fire", 'n'},
    {2, "flamer_hit", 'n'},
    {2, "flyby", 't'},
    {2, "gate_alert", 't'},
    {2, "gate_destroyed", 'n'},
    {2, "gate_engine", 'e'},
    {2, "gate_hit", 'n'},
    {2, "grenade_fire", 'n'},
    {2, "grenade_hit", 'n'},
    {2, "guided_missile_fire", 'n'},
    {2, "guided_missile_hit", 'n'},
    {2, "heat_missile_fire", 'n'},
    {2, "heat_missile_hit", 'n'},
    {2, "heavy_cannon_fire", 'n'},
    {2, "heavy_cannon_hit", 'n'},
    {2, "heavy_laser_fire", 't'},
    {2, "heavy_laser_hit", 'n'},
    {2, "ion_beam_fire", 't'},
    {2, "ion_beam_hit", 'n'},
    {2, "killer_sat_fire", 'n'},
    {2, "killer_sat_hit", 'n'},
    {2, "laser_fire", 't'},
    {2, "laser_hit", 'n'},
    {2, "lift_move", 'e'},
    {2, "machine_gun_fire", 'n'},
    {2, "machine_gun_hit", 'n'},
    {2, "mlrs_fire", 'n'},
    {2, "mlrs_hit", 'n'},
    {2, "mortar_fire", 'n'},
    {2, "mortar_hit", 'n'},
    {2, "plasma_fire", 't'},
    {2, "plasma_hit", 'n'},
    {2, "powerup_ammo", 't'},
    {2, "powerup_armor", 't'},
    {2, "powerup_spawn", 't'},
    {2, "powerup_speed", 't'},
    {2, "powerup_weapon", 't'},
    {2, "pulse_laser_fire", 't'},
    {2, "pulse_laser_hit", 'n'},
    {2, "railgun_fire", 'n'},
    {2, "railgun_hit", 'n'},
    {2, "rain_loop", 'e'},
    {2, "ricochet1", 't'},
    {2, "ricochet2", 't'},
    {2, "rocket_fire", 'n'},
    {2, "rocket_hit", 'n'},
    {2, "sat_charge", 't'},
    {2, "sat_strike", 'n'},
    {2, "ship_alert", 't'},
    {2, "ship_cannon_fire", 'n'},
    {2, "ship_cannon_hit", 'n'},
    {2, "ship_destroyed", 'n'},
    {2, "ship_engine", 'e'},
    {2, "ship_hit", 'n'},
    {2, "siren", 'e'},
    {2, "smoke_hiss", 't'},
    {2, "soldier_alert", 't'},
    {2, "soldier_destroyed", 'n'},
    {2, "soldier_engine", 'e'},
    {2, "soldier_hit", 'n'},
    {2, "soldier_rifle_fire", 'n'},
    {2, "soldier_rifle_hit", 'n'},
    {2, "soldier_rocket_fire", 'n'},
    {2, "soldier_rocket_hit", 'n'},
    {2, "sparks", 'n'},
    {2, "sticky_bomb_fire", 'n'},
    {2, "sticky_bomb_hit", 'n'},
    {2, "strike_inbound", 'n'},
    {2, "swarm_missile_fire", 'n'},
    {2, "swarm_missile_hit", 'n'},
    {2, "tank_alert", 't'},
    {2, "tank_boost", 't'},
    {2, "tank_collide", 'n'},
    {2, "tank_destroyed", 'n'},
    {2, "tank_engine", 'e'},
    {2, "tank_hit", 'n'},
    {2, "tank_idle", 'e'},
    {2, "tank_jump", 't'},
    {2, "tank_land", 'n'},
    {2, "tank_overheat", 't'},
    {2, "tank_repair", 't'},
    {2, "tank_shield_hit", 'n'},
    {2, "tank_shield_up", 't'},
    {2, "tank_splash", 'n'},
    {2, "tank_treads", 'e'},
    {2, "tank_turret", 't'},
    {2, "teleport_in", 't'},
    {2, "teleport_out", 't'},
    {2, "teleporter_alert", 't'},
    {2, "teleporter_destroyed", 'n'},
    {2, "teleporter_engine", 'e'},
    {2, "teleporter_hit", 'n'},
    {2, "thunder", 'n'},
    {2, "tree_fall", 'n'},
    {2, "truck_alert", 't'},
    {2, "truck_destroyed", 'n'},
    {2, "truck_engine", 'e'},
    {2, "truck_hit", 'n'},
    {2, "turret_alert", 't'},
    {2, "turret_destroyed", 'n'},
    {2, "turret_engine", 'e'},
    {2, "turret_gun_fire", 'n'},
    {2, "turret_gun_hit", 'n'},
    {2, "turret_hit", 'n'},
    {2, "water_splash", 'n'},
    {2, "wind_loop", 'e'},
    {3, "cue01", 't'},
    {3, "cue02", 'n'},
    {3, "cue03", 'e'},
    {3, "cue04", 't'},
    {3, "cue05", 'n'},
    {3, "cue06", 'e'},
    {3, "cue07", 't'},
    {3, "cue08", 'n'},
    {3, "cue09", 'e'},
    {3, "cue10", 't'},
    {3, "cue11", 'n'},
    {3, "cue12", 'e'},
    {3, "cue13", 't'},
    {3, "cue14", 'n'},
    {4, "cue01", 'n'},
    {4, "cue02", 'e'},
    {4, "cue03", 't'},
    {4, "cue04", 'n'},
    {4, "cue05", 'e'},
    {4, "cue06", 't'},
    {4, "cue07", 'n'},
    {4, "cue08", 'e'},
    {4, "cue09", 't'},
    {4, "cue10", 'n'},
    {4, "cue11", 'e'},
    {4, "cue12", 't'},
    {4, "cue13", 'n'},
    {4, "cue14", 'e'},
    {5, "cue01", 'e'},
    {5, "cue02", 't'},
    {5, "cue03", 'n'},
    {5, "cue04", 'e'},
    {5, "cue05", 't'},
    {5, "cue06", 'n'},
    {5, "cue07", 'e'},
    {5, "cue08", 't'},
    {5, "cue09", 'n'},
    {5, "cue10", 'e'},
    {5, "cue11", 't'},
    {5, "cue12", 'n'},
    {5, "cue13", 'e'},
    {6, "cue01", 't'},
    {6, "cue02", 'n'},
    {6, "cue03", 'e'},
    {6, "cue04", 't'},
    {6, "cue05", 'n'},
    {6, "cue06", 'e'},
    {6, "cue07", 't'},
    {6, "cue08", 'n'},
    {6, "cue09", 'e'},
    {6, "cue10", 't'},
    {6, "cue11", 'n'},
    {6, "cue12", 'e'},
    {6, "cue13", 't'},
    {7, "cue01", 'n'},
    {7, "cue02", 'e'},
    {7, "cue03", 't'},
    {7, "cue04", 'n'},
    {7, "cue05", 'e'},
    {7, "cue06", 't'},
    {7, "cue07", 'n'},
    {7, "cue08", 'e'},
    {7, "cue09", 't'},
    {7, "cue10", 'n'},
    {7, "cue11", 'e'},
    {7, "cue12", 't'},
    {7, "cue13", 'n'},
    {8, "cue01", 'e'},
    {8, "cue02", 't'},
    {8, "cue03", 'n'},
    {8, "cue04", 'e'},
    {8, "cue05", 't'},
    {8, "cue06", 'n'},
    {8, "cue07", 'e'},
    {8, "cue08", 't'},
    {8, "cue09", 'n'},
    {8, "cue10", 'e'},
    {8, "cue11", 't'},
    {8, "cue12", 'n'},
    {8, "cue13", 'e'},
    {9, "cue01", 't'},
    {9, "cue02", 'n'},
    {9, "cue03", 'e'},
    {9, "cue04", 't'},
    {9, "cue05", 'n'},
    {9, "cue06", 'e'},
    {9, "cue07", 't'},
    {9, "cue08", 'n'},
    {9, "cue09", 'e'},
    {9, "cue10", 't'},
    {9, "cue11", 'n'},
    {9, "cue12", 'e'},
    {9, "cue13", 't'},
};

// A RIFF wave of PCM samples (8-bit unsigned or 16-bit signed, interleaved).
std::vector<uint8_t> Wave(uint32_t rate, uint16_t channels, uint16_t bits, const std::vector<int>& samples) {
  // Bytes of one frame, that is one sample for every channel: 2 channels of 16 bits give 4, mono
  // 8-bit gives 1.
  const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
  // The samples of all channels are already counted in the vector, so the channel count must not
  // be multiplied in again.
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size()) * (bits / 8);
  std::vector<uint8_t> w;
  // 44 bytes stand before the samples: 12 of RIFF header, 24 of format chunk and 8 of data chunk
  // header.
  w.reserve(44 + dataBytes);
  // Byte by byte: GCC 12 misreads a range insert into an empty vector as an overflow.
  auto PutTag = [](std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
  };
  PutTag(w, "RIFF");
  // A RIFF size leaves out the tag and the size field itself, 8 bytes, hence 36 and not 44.
  Put32(w, 36 + dataBytes);
  PutTag(w, "WAVE");
  PutTag(w, "fmt ");
  // The format chunk's body is 16 bytes long for plain PCM, and the format tag 1 after it means
  // PCM.
  Put32(w, 16);
  Put16(w, 1);
  Put16(w, channels);
  Put32(w, rate);
  // Bytes per second: 22050 Hz with 4-byte frames gives 88200.
  Put32(w, rate * block);
  Put16(w, block);
  Put16(w, bits);
  PutTag(w, "data");
  Put32(w, dataBytes);
  for (int s : samples) {
    if (bits == 8) {
      // Samples arrive on the 16-bit scale whatever the output depth. 8-bit waves are unsigned
      // with silence at 128, so 17100 becomes 67 + 128 = 195. Input must stay below 32640, which
      // would round up to 256 and not fit the byte; the loudest 8-bit sound here, the message,
      // cannot pass 17100.
      w.push_back(static_cast<uint8_t>(std::lround(s / 256.0) + 128));
    } else {
      // The casts keep the two's complement bits of a negative sample: -1 is written as 0xFFFF.
      Put16(w, static_cast<uint16_t>(static_cast<int16_t>(s)));
    }
  }
  return w;
}

// A small deterministic generator for the noise.
struct Noise {
  // The whole state of the generator. It has no default, so the creator must seed it; equal seeds
  // give equal noise.
  uint32_t state;
  double Next() {
    // A linear congruential step that relies on unsigned arithmetic wrapping at 32 bits.
    state = state * 1664525u + 1013904223u;
    // The low 8 bits are dropped because they repeat soonest in such a generator. The remaining 24
    // bits divided by 2^23 lie from 0 to just under 2, so the result runs from -1 up to but not
    // including 1.
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

// The 32-bit FNV-1a hash. Unlike std::hash, its values do not depend on the standard library, so a
// stem keeps its sound on every build. Reading the characters as unsigned keeps the result
// independent of the signedness of char.
uint32_t Hash(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// Limits before rounding, so a sample beyond the 16-bit range flattens at the limit and does not
// wrap to the other sign. The range is symmetrical: -32768 is not produced.
int Clamp16(double v) { return static_cast<int>(std::lround(std::fmax(-32767.0, std::fmin(32767.0, v)))); }

// Builds one complete wave file. The variable parts of a recipe come from different bits of the
// stem's hash, so sounds of one kind differ from each other but are the same in every run. Each
// case returns its own wave, as rate and depth vary by kind.
std::vector<uint8_t> MakeSound(const SoundFile& f) {
  const uint32_t h = Hash(f.stem);
  std::vector<int> s;
  switch (f.kind) {
    case 'c': {  // 30 ms click
      // 661 samples. The hash is not used in this case, so all clicks are identical.
      const uint32_t rate = 22050, n = rate * 3 / 100;
      for (uint32_t i = 0; i < n; ++i)
        s.push_back(Clamp16(9000.0 * std::exp(-i / 80.0) * std::sin(2 * kPi * 1800.0 * i / rate)));
      return Wave(rate, 1, 16, s);
    }
    case 't': {  // a falling tone with a short decay, a quarter second
      const uint32_t rate = 22050, n = rate / 4;
      // The start lies between 300 and 1199 Hz and the end at 0.60 to 0.99 of it, so the tone
      // always falls. With h % 900 at 300 and the second remainder at 20, it slides from 600 to
      // 480 Hz.
      const double f0 = 300.0 + h % 900, f1 = f0 * (0.6 + (h >> 10) % 40 / 100.0);
      double phase = 0;
      for (uint32_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        // The phase is summed step by step because the frequency changes. Multiplying the current
        // frequency by the elapsed time would make the pitch slide faster than intended.
        phase += 2 * kPi * (f0 + (f1 - f0) * t) / rate;
        // The volume falls in a straight line to almost nothing at the last sample, so the tone
        // does not end with a click.
        s.push_back(Clamp16(12000.0 * (1.0 - t) * std::sin(phase)));
      }
      return Wave(rate, 1, 16, s);
    }
    case 'n': {  // a low-passed noise burst, 0.3 to 0.6 s
      // Multiplies before dividing, since (30 + h % 30) / 100 alone would be 0 in integers. The
      // length is 3307 to 6504 samples.
      const uint32_t rate = 11025, n = rate * (30 + h % 30) / 100;
      Noise noise{h};
      double low = 0;
      // The filter's share, 0.10 to 0.59: the smaller it is, the duller the noise.
      const double k = 0.1 + (h >> 8) % 50 / 100.0;
      for (uint32_t i = 0; i < n; ++i) {
        // Moves a share k of the way towards the new noise value: from 0, with k = 0.1 and noise
        // 0.5, low becomes 0.05. As k is below 1, low stays between -1 and 1 and the 26000 below
        // cannot clip.
        low += k * (noise.Next() - low);
        // The fade ends near exp(-5), about 0.7 percent, whatever the length of the burst.
        // Starting with -5.0 keeps the product in floating point; i and n are unsigned.
        s.push_back(Clamp16(26000.0 * std::exp(-5.0 * i / n) * low));
      }
      return Wave(rate, 1, 16, s);
    }
    default: {  // an engine loop: a whole number of cycles of a buzzing wave in half a second
      const uint32_t rate = 11025, n = rate / 2;
      // 20 to 59 cycles in half a second, a ground tone of roughly 40 to 118 Hz. The number must
      // stay whole for the loop to join.
      const int cycles = 20 + static_cast<int>(h % 40);
      for (uint32_t i = 0; i < n; ++i) {
        // At i = n this would reach a whole number of turns, the same point as i = 0, so the end
        // runs into the start without a jump. All the partials below repeat with p; one that did
        // not would break the seam.
        const double p = 2 * kPi * cycles * i / n;
        // The four amplitudes add up to 2.03, so the peak stays under 14300, well inside the 8-bit
        // conversion's range.
        s.push_back(Clamp16(7000.0 * (std::sin(p) + 0.5 * std::sin(2 * p) + 0.33 * std::sin(3 * p) +
                                      0.2 * std::sin(5 * p + 0.5 * std::sin(p)))));
      }
      return Wave(rate, 1, 8, s);
    }
  }
}

// About three seconds of a voice-like warble, 8-bit mono at 11025 Hz.
std::vector<uint8_t> MakeMessage() {
  const uint32_t rate = 11025, n = rate * 3;
  std::vector<int> s;
  double phase = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    // The pitch sways between 110 and 170 Hz, 1.3 times a second.
    const double pitch = 140.0 + 30.0 * std::sin(2 * kPi * 1.3 * t);
    // Summed for the same reason as in the falling tone; the overtones at 3 and 5 times this phase
    // follow the sway exactly.
    phase += 2 * kPi * pitch / rate;
    // A volume swell from 0 to 1 and back, four times a second, which breaks the hum into twelve
    // syllables.
    const double syllable = 0.5 + 0.5 * std::sin(2 * kPi * 4.0 * t);
    const double v = std::sin(phase) + 0.6 * std::sin(3 * phase) * std::sin(2 * kPi * 0.7 * t) + 0.3 * std::sin(5 * phase);
    s.push_back(Clamp16(9000.0 * syllable * v));
  }
  return Wave(rate, 1, 8, s);
}

// An audio track of a little over 7 seconds: a slow arpeggio, 22050 Hz 16-bit stereo.
std::vector<uint8_t> MakeTrack(double root) {
  // 165375 frames, or 7.5 seconds; the vector ends up with twice as many samples, one per channel.
  const uint32_t rate = 22050, n = rate * 15 / 2;
  std::vector<int> s;
  // Frequency ratios of a major chord with its octave: a root of 220 gives 220, 275, 330 and 440
  // Hz.
  const double steps[] = {1.0, 1.25, 1.5, 2.0};
  for (uint32_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    // Each note lasts a quarter second. At t = 1.3, t * 4 is 5.2, so the sixth note sounds, which
    // is index 5 % 4 = 1.
    const int note = static_cast<int>(t * 4) % 4;
    // The position inside the current note, from 0 to below 1. It restarts the decay at every
    // note, which has sunk to about 5 percent when the next begins.
    const double within = t * 4 - std::floor(t * 4);
    const double v = 9000.0 * std::exp(-3.0 * within) * std::sin(2 * kPi * root * steps[note] * t);
    // A steady tone an octave below the root; it takes no decay, so it fills the gaps between the
    // notes.
    const double pad = 3000.0 * std::sin(2 * kPi * root * 0.5 * t);
    // Left, then right: Wave writes samples in the order given, so each frame must add exactly
    // two. Only the plucked note is quieter on the right.
    s.push_back(Clamp16(v + pad));
    s.push_back(Clamp16(0.8 * v + pad));
  }
  return Wave(rate, 2, 16, s);
}

// Adds every table entry to the archive, then the message and tracks that have recipes of their
// own.
void MakeSounds(datakit::KitOutput& out) {
  for (const SoundFile& f : kSoundFiles) {
    char path[96];
    // The group is padded to two digits, as in sound\group02\tank_hit.wav. The longest path from
    // the table has 38 characters; snprintf would cut a path that outgrew the buffer.
    std::snprintf(path, sizeof path, "sound\\group%02d\\%s.wav", f.group, f.stem);
    out.Add("xsound.cln", path, MakeSound(f));
  }
  // Shares the folder of group 3 but is not in the table, as none of the four kinds makes it and
  // it needs its own packing.
  out.Add("xsound.cln", "sound\\group03\\message.wav", MakeMessage(), datakit::Packing::kStored);
  // The two tracks differ only in their root note, A below middle C here and middle C in the next.
  out.Add("loose", "cdaudio\\track02.wav", MakeTrack(220.0));
  out.Add("loose", "cdaudio\\track03.wav", MakeTrack(261.63));
}

}  // namespace

DATAKIT_GENERATOR(sounds, MakeSounds);
