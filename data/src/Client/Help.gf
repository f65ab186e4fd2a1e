// The help list panel's topics: one section per empire topic (an UpdateData empire
// number makes it live: it also asks the map server about that empire) and one per
// general topic, each with its text.
Name = Help
[Race/Vehlani]
Text = "The Vehlani Hegemony holds the north-western marches and trades with every neighbour."
UpdateData = 0
[Race/Draketh]
Text = "The Draketh Dominion presses on the rim; its relations with you change each turn."
UpdateData = 1
[Race/Sevrani]
Text = "The Sevrani Union keeps to its nebulae and answers every raid in kind."
UpdateData = 2
[Race/Pardaxi]
Text = "The Pardaxi Compact watches the south-eastern worlds from its starbases."
UpdateData = 3
[General/Map]
Text = "Move your fleet one hex at a time; a hex of your own empire with a starbase lets you buy and fit ships."
[General/Chat]
Text = "Type a line and press Return to speak in your channel; /help lists the chat's commands."
[General/Missions]
Text = "A mission is offered when your ship meets another's; win it for prestige and your empire's hold on the hex."
[General/Turns]
Text = "Each turn the empires' economies pay out, new ships reach the ship yard and the news tells what changed."
