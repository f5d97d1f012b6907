#pragma once
// Reads a text that other parts of the app keep in the platform's shared preferences
// (the consent SDK's "IABTCF_AddtlConsent"), or `fallback` when none is stored or it
// cannot be read. Never logs the value.
#include <string>

std::string ReadSharedPrefsString(const std::string& key, const std::string& fallback);
