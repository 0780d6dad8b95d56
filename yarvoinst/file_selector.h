// The user/system file selector of the path searches: the exported,
// process-wide wSystemDSN and the copy a running profile call keeps for its
// own thread.
#pragma once

namespace yarvo::cfg {

// Chooses the user (0) or system (1) files for the searches of this thread's
// running profile call, and shows the choice in wSystemDSN.
void select_files(unsigned short system) noexcept;
// Ends this thread's choice: wSystemDSN is 0 again, and this thread's
// searches go by wSystemDSN until the next choice.
void end_file_choice() noexcept;
// The selector a path search goes by: this thread's choice while one is
// made, else wSystemDSN, so that profile calls made at once from several
// threads (a driver's and the manager's) never search each other's file.
unsigned short file_selector() noexcept;

}  // namespace yarvo::cfg
