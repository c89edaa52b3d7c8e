#pragma once
// The lines of the dialogs that name the maker, give the credits and the
// support address: neutral texts that name no person or organisation.

namespace vldx::shell::makertexts {

inline constexpr const char* kMaker = "Made by the Vorlandex2 developers";
inline constexpr const char* kEngineCredit = "Calculation engine code by its original authors";
inline constexpr const char* kDispersionCredit = "Dispersion program by its provider";
inline constexpr const char* kSupportAddress = "support.example.org";

}  // namespace vldx::shell::makertexts
