#pragma once

// Every text the engine hands to people, in one place. The first group is shared with the
// page's engine and must stay byte for byte the same; tools show them verbatim.
namespace hshield::msg {

// Hex text.
inline constexpr const char* kInvalidHex = "Invalid hexadecimal format.";

// Armored text block.
inline constexpr const char* kTextBadSignature =
    "The text block does not contain a valid Helion Shield signature or format.";
inline constexpr const char* kTextMissingMetadata =
    "Crucial encryption metadata (Salt, IV, or Payload) is missing from the text.";
inline constexpr const char* kTextDecryptFailed =
    "Incorrect password or corrupt data. Decryption failed.";

// File container.
inline constexpr const char* kFileTooSmall =
    "The file is too small to be a valid Helion Shield file.";
inline constexpr const char* kFileBadSignature =
    "Invalid file signature. This file was not encrypted by Helion Shield.";
inline constexpr const char* kFileUnsupportedVersionPrefix = "Unsupported file version: ";
inline constexpr const char* kFileDecryptFailed =
    "Incorrect password or corrupted file. Failed to decrypt the file.";

// Password assessment.
inline constexpr const char* kAssessEmpty = "Enter a password to analyze its strength.";
inline constexpr const char* kAssessScore0 =
    "Vulnerable password. Combine uppercase, numbers, and symbols.";
inline constexpr const char* kAssessScore2 =
    "Moderate strength. Adding special characters or greater length will increase security.";
inline constexpr const char* kAssessScore3 = "Highly secure password for daily use.";
inline constexpr const char* kAssessScore4 =
    "Excellent level of corporate security! Complies with military AES-256 standards.";
inline constexpr const char* kHintTooShort = "Too short (minimum 8 characters).";
inline constexpr const char* kHintMixedCase = "Use both uppercase and lowercase letters.";
inline constexpr const char* kHintDigits = "Add numbers.";
inline constexpr const char* kHintSpecial = "Add special characters (#, $, %, etc.).";

// Only the C++ engine says these: its texts arrive as UTF-8 bytes, and a password or a
// plaintext that is not well-formed UTF-8 is refused instead of being silently altered.
inline constexpr const char* kPasswordNotUtf8 = "The password is not valid UTF-8 text.";
inline constexpr const char* kTextNotUtf8 =
    "The text is not valid UTF-8. Encrypt binary data as a file instead.";
inline constexpr const char* kNameNotUtf8 = "The file name or media type is not valid UTF-8 text.";
inline constexpr const char* kNameTooLong = "The file name or media type is too long.";
inline constexpr const char* kRandomFailed = "The system's secure random source failed.";
inline constexpr const char* kCryptoFailed = "The cryptographic library reported an error.";

}  // namespace hshield::msg
