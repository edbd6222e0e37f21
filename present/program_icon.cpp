/*
 * Decodes the IconFigure slot and hands it to the window enlarged, so the pictures must be loaded
 * first.
 */
#include "present/program_icon.h"

#include <cstdint>
#include <vector>

#include "console/console.h"
#include "console/icon.h"
#include "present/picture_store.h"

void ShowWindowIcon() {
  const auto& bank = pictures.figureBank;
  if (!bank.filled[IconFigure]) return;
  int width = 0, height = 0;
  std::vector<std::uint8_t> colours;
  // A picture that does not decode leaves the window's icon unchanged.
  if (!console::DecodePicture(bank.bytes[IconFigure].data(), bank.bytes[IconFigure].size(), width, height, colours)) {
    return;
  }
  console::SetWindowIcon(console::MakeIcon(width, height, colours, WindowIconScale));
}
