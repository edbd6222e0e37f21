// The program's fixed sequence of screens, from the pictures to the closing screen.
#pragma once

void RunSnorvels();
