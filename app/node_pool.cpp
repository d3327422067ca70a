/*
 * Defines the node pool interface with bodies that do no pooling. Init, the give functions and the
 * purges leave the pools as they were, while Take and MakePoolNode return null, so a caller must
 * test the result before using it.
 */
#include "app/node_pool.h"

ContactPool gContactPool;
CommandNodePool gCommandNodePools[3];

void ContactNode::Reset() {}
void SetPoolNodeMaker(int, PoolNodeMaker) {}
PoolNode* MakePoolNode(int, int32_t) { return nullptr; }
// The size is recorded but m_payload stays null, so a positive m_size does not imply a buffer.
BlankPoolNode::BlankPoolNode(int kind, int32_t size) : m_kind(kind), m_size(size), m_payload(nullptr) {}
BlankPoolNode::~BlankPoolNode() {}
void BlankPoolNode::Reset() {}
void CommandNodePool::Init(int32_t, int16_t, int32_t, int32_t) {}
PoolNode* CommandNodePool::Take() { return nullptr; }
void CommandNodePool::Give(PoolNode*) {}
void CommandNodePool::GiveChain(PoolNode*) {}
void CommandNodePool::Purge() {}
void CommandNodePool::Grow() {}
bool CommandNodePool::KeepReturned() { return true; }
void ContactPool::Init(int32_t, int16_t, int32_t) {}
ContactNode* ContactPool::Take() { return nullptr; }
void ContactPool::GiveChain(PoolNode*) {}
void ContactPool::Purge() {}
void InitNodePools() {}
void PurgeNodePools() {}
