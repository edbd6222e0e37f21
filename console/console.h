// The console: the one screen, text cursor, keyboard, speaker, clock and random source the
// game talks to. Everything here is platform-free; a backend (SDL window or headless) only
// presents the framebuffer, delivers keys, sounds tones and tells the time.
//
// Texts are code page 437 byte strings. Write them readably in UTF-8 in the source and pass
// them through Cp437() (console/cp437.h); plain ASCII needs no conversion.
//
// Screen geometry: 640 x 480 pixels of colour numbers 0..15, y downwards; text row r (1..30),
// column c (1..80) is the 8 x 16 cell with top-left pixel (8c - 8, 16r - 16).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_codes.h"

namespace console {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;
constexpr int TextRows = 30;
constexpr int TextColumns = 80;

// ---- screen modes -------------------------------------------------------------------------
// Opens the 640 x 480 graphics screen, all colour 0, cursor at row 1, column 1, colour 15.
void SetGraphicsMode();
// Leaves graphics; the program is expected to end right after (the window then closes at once).
void SetTextMode();

// ---- text ---------------------------------------------------------------------------------
// All pixels 0; the cursor to row 1, column 1.
void ClearScreen();
// The colour of the text that follows (0..15).
void SetColour(int colour);
int CurrentColour();
// Moves the text cursor; row 1..30, column 1..80, else "Illegal function call".
void Locate(int row, int column);
void LocateRow(int row);        // the column stays
void LocateColumn(int column);  // the row stays
int CursorRow();
int CursorColumn();
// Prints at the cursor without a line end. Each character replaces its whole cell (glyph in
// the text colour, the rest colour 0). A text that would pass column 80 starts on the next
// row unless the cursor is in column 1; a character in column 80 moves the cursor to the
// next row; moving below row 30 scrolls the whole screen up 16 pixels.
void PrintText(std::string_view text);
// PrintText, then a line end: column 1 of the next row (scrolling on row 30).
void PrintLine(std::string_view text = "");
// Formats x with "###%" (nearest whole number in 3 places, then "%") or "##.## sec."
// (2 decimals in 5 places, then " sec."), right-aligned, and prints it with a line end.
// A number too wide for its places is printed whole after a "%", as the old formatters did.
void PrintFormatted(std::string_view format, double x);
// The text a number prints as: a blank then its digits, or "-" then its digits.
std::string NumberText(long value);

// ---- drawing ------------------------------------------------------------------------------
// All clipped to the screen.
void DrawLine(int x1, int y1, int x2, int y2, int colour);
void DrawBox(int x1, int y1, int x2, int y2, int colour);
void FillBox(int x1, int y1, int x2, int y2, int colour);
// The 4-connected region around (x, y) bounded by pixels of the border colour becomes paint.
void Paint(int x, int y, int paint, int border);
// Counter-clockwise from start to end (radians; an end below the start passes angle 0);
// angle a lies at (x + r cos a, y - r sin a). A negative radius is "Illegal function call".
void DrawArc(int x, int y, int radius, int colour, double start, double end);

// ---- pictures -----------------------------------------------------------------------------
// A picture: width and height (unsigned 16-bit little-endian), then per pixel row four plane
// runs of ceil(width / 8) bytes, plane 0 first; bit 7 is the leftmost pixel.
enum class PutAction { Copy, InvertedCopy };
// Bytes a picture of this size takes, header included.
std::size_t PictureBytes(int width, int height);
// Draws a picture with its top-left corner at (x, y). It must lie wholly on the screen and
// its bytes must hold all its rows, else "Illegal function call". InvertedCopy shows colour
// k as 15 - k.
void PutPicture(int x, int y, const std::uint8_t* picture, std::size_t size, PutAction action);
// The rectangle (x1, y1)-(x2, y2), corners included, as a picture; it must be on the screen.
std::vector<std::uint8_t> GetPicture(int x1, int y1, int x2, int y2);
// Encodes / decodes a picture from / into colour numbers, row by row.
std::vector<std::uint8_t> EncodePicture(int width, int height, const std::uint8_t* colours);
// Returns false when the bytes do not hold a whole picture.
bool DecodePicture(const std::uint8_t* picture, std::size_t size, int& width, int& height,
                   std::vector<std::uint8_t>& colours);

// ---- keyboard -----------------------------------------------------------------------------
// Never waits: "" when no key is buffered, one character, or NUL plus the key's scan code.
std::string PollKey();
// A key poll for a program with nothing to do before its clock reaches `clock` unless a key
// comes: it rests until a key arrives or that moment, then returns as PollKey does. It may
// return "" early (a window event), so callers poll again. A key that arrives during the
// rest is the next poll's, as with PollKey.
std::string WaitForKeyOr(double clock);
// For waits on a key alone.
constexpr double NoDeadline = std::numeric_limits<double>::infinity();
// For a long computation that looks at no key (a building set up at tiny chances): a window
// shows the screen as it is now and takes in its events; keys typed meanwhile wait in the
// buffer. Returns at once.
void ShowScreenNow();
// The key codes are named in console/key_codes.h.
// Reads one number: prints the prompt and "? ", echoes typed characters (Backspace edits),
// ends at Enter. An empty line gives 0; a line that is not exactly one number prints
// "Redo from start" on the next row and asks again.
double ReadNumber(std::string_view prompt);

// ---- sound and time -----------------------------------------------------------------------
// Queues a tone of frequency Hz (37 or more, else "Illegal function call") for ticks of
// 1/18.2 s (fractions allowed). Returns at once; tones play in order; while two tones are
// still pending the caller waits for the first to end.
void Tone(double frequency, double ticks);
constexpr double TicksPerSecond = 18.2;
// Seconds on a clock that never jumps back (no midnight wrap).
double ClockSeconds();

// ---- random numbers -----------------------------------------------------------------------
// The generator is a 32-bit permuted congruential generator (PCG-XSH-RR); Random takes its
// top 24 bits, so every value is a single-precision multiple of 2^-24 in [0, 1), never 1.
void SeedRandom(double seed);
float Random();
// For tests: Random returns these values first, in order, then goes on with the generator.
void ScriptRandom(std::vector<float> values);
// How many scripted values are still to come.
std::size_t ScriptedRandomLeft();

// ---- stops --------------------------------------------------------------------------------
// Prints the message (and the detail, e.g. a file name) on standard error and ends the run
// with status 1.
[[noreturn]] void FatalStop(std::string_view message, std::string_view detail = {});
[[noreturn]] void IllegalFunctionCall();
// Ends the run here with status 0, as a program that has nothing more to do.
[[noreturn]] void EndProgram();

// The framebuffer as colour numbers, row by row (640 x 480), for backends, dumps and tests.
const std::uint8_t* Framebuffer();
std::uint8_t PixelAt(int x, int y);

}  // namespace console
