Name = OnlineServices/MessageOfTheDay
Address = "127.0.0.1:15180"
