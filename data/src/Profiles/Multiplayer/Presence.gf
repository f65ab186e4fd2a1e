Name = OnlineServices/Presence
Address = "127.0.0.1:29900"
SearchAddress = "127.0.0.1:29901"
