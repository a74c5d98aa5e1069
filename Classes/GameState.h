// The game's shared state: process-wide variables through which the screens talk to each
// other. Each starts with its fixed initial value and is never saved.
#pragma once

class Character_Expression;
class SettingPanel;

extern int RunningPhase;                      // level chosen or being played, 1 to 4
extern int isScrollLayerFirstTime;            // non-zero until the level selection was built once
extern int Current_View;                      // which patient the face rig builds (1, 2, 3)
extern int sound_flag;                        // background music on (1) or off (0)
extern int Touch_Off;                         // main menu buttons react only while it is 1
extern bool isSoundOn;                        // voice cues of Level 3 and the blood examination
extern float ScaleingRatio;                   // vertical squeeze of every screen, chosen at launch
extern float ScalePixels;                     // percent of the height the host leaves to the game
extern bool IsScaleWithAnimation;             // a new ScalePixels waits to be applied, animated
extern int I5_Height;                         // how far levels move their settings panel down
extern bool setting_soundstop;                // the blood examination is open over Level 3
extern int isOpenMultiLanguage;               // while non-zero the level scroller ignores touches
extern bool Phase3_AllDone;                   // Level 3's blood examination is finished
extern int jump_l2_phase1;                    // the blood examination's done button accepts a tap
extern int isclosebutton;                     // 1 while a level's treatment checklist is open
extern Character_Expression* character_fist;  // the main menu's patient face
extern SettingPanel* setting_obj;             // Level 1's settings panel

// Design units to engine points. Both are 1 once the design resolution is set at launch.
float POSX();
float POSY();
// The usual uniform scale of icons: (POSX + POSY) / 2.
float avg();

// The vertical squeeze of a screen layer: ScaleingRatio - (1 - ScalePixels / 100), kept
// within what the view allows (see kLeastSqueeze and kMostSqueeze).
float squeezeFactor();
// Level 1's squeeze, the host's strip alone: |integer part of ScalePixels| / 100, kept within
// the same bounds.
float stripSqueezeFactor();

// Whatever the host reports, a squeezed layer keeps at least a tenth of the view's height
// (at nothing, or turned upside down, the screen could not be seen or touched) and never
// reaches past the bottom of the view.
inline constexpr float kLeastSqueeze = 0.1f;
inline constexpr float kMostSqueeze = 1.0f;

// Puts every shared variable back to its initial value (a fresh process; tests).
void resetSharedState();
