#pragma once

// The sign-in page's button that whole-game tests press: the guest button where the build has
// it (development builds), elsewhere the store button, whose desktop stand-in signs in one local
// player kept in the data folder, so a second game on that folder signs in as the same player.
#ifdef SQUAD_DEV_BUILD
inline constexpr const char* kSignInButton = "EditorButton";
#else
inline constexpr const char* kSignInButton = "ZelvButton";
#endif
