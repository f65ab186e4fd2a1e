// The help list panel's topics: one section per empire topic (an UpdateData empire
// number makes it live: it also asks the map server about that empire) and one per
// general topic, each with its text.
Name = Help
[Race/Vehlani]
Text = "The Vehlani Concord holds the core worlds and trades with every neighbour."
[Race/Draketh]
Text = "The Draketh Hegemony presses on the rim; its relations with you change each turn."
UpdateData = 2
[Race/Sevrani]
Text = "The Sevrani Choir keeps to its nebulae and answers every raid in kind."
[General/Map]
Text = "Move your fleet one hex at a time; a hex of your own empire with a starbase lets you buy and fit ships."
[General/Chat]
Text = "Type a line and press Return to speak in your channel; /help lists the chat's commands."
