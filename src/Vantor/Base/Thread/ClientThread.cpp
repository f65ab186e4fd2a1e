/*
 * Gives the virtual destructor its single definition, outside the header.
 */
#include "Vantor/Base/Thread/ClientThread.h"

tClientThread::~tClientThread() = default;
