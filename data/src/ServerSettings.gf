// The campaign servers' settings: the profiles below, common files first.
ProfilesPath = Profiles
