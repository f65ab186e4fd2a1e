#pragma once
// The two construction priorities of the library's early statics. A lower number is
// made earlier and destroyed later; both come before every default-priority static, so
// statics of other files may use these objects while they are made and destroyed.
// The log's holder (and the class allocators') comes first and goes last; the services
// that write to the log (level streams, clock, heartbeat timers, thread pool) come
// after it and go before it.
inline constexpr int kInitPriorityLog = 200;
inline constexpr int kInitPriorityServices = 201;
