// The wait that ends every introduction screen.
#pragma once

// Polls until a key comes and drops it. A key typed ahead ends the wait at once; an
// extended key arrives as NUL plus scan code in one poll, so both parts go together.
void WaitForKey();
