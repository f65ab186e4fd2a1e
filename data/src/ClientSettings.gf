// The campaign client's settings: the profiles below.
ProfilesPath = Client
