#pragma once
// The pool of order nodes of the computer units.

// Deletes every pooled order node (process exit); safe to repeat.
void FreeOrderPool();
