#pragma once
// Registers every device page with the page sheet. The program calls it once at start (and the
// tests that drive the whole window), so the shell library does not depend on the pages.
namespace orv {

void RegisterPages();

} // namespace orv
