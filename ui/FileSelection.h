#pragma once

class TRenameSession;

// Whether the folder of a session that lists a selection holds other
// entries now than when it was listed: the rows and the folder's other
// entries together, in any order.
bool SelectionChangedOnDisk(const TRenameSession& session);
